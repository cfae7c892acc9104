# Writes the service worker with its cache named after the build: the hash
# of the program and its data, so each new build replaces the cached one.
# cmake -DSOURCE=... -DSITE=... -DOUTPUT=... -P StampServiceWorker.cmake
set(stamp "")
foreach(name IN ITEMS numbercubes.js numbercubes.wasm numbercubes.data)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND stamp "${hash}")
endforeach()
string(SHA256 stamp "${stamp}")
string(SUBSTRING "${stamp}" 0 16 stamp)
file(READ "${SOURCE}" text)
string(REPLACE "@NC_BUILD_STAMP@" "${stamp}" text "${text}")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
