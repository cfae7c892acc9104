// Linked into numbercubes.js ahead of the program (--pre-js): the
// persistent folder, IndexedDB behind emscripten's IDBFS, is mounted and
// read back before main runs, so the preference store finds the file of the
// last visit. A browser that refuses the storage (private mode, full quota,
// no IndexedDB) leaves Module.ncStorageProblem set; the game warns once and
// plays on with the folder in memory.
(function () {
  const folder = '/persistent';
  const describe = (error) => (error && error.message) || String(error || 'unknown error');

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (error) {
      Module.ncStorageProblem = describe(error);
      return;
    }
    addRunDependency('nc-storage');
    let done = false;
    const finish = (error) => {
      if (done) return;
      done = true;
      if (error) Module.ncStorageProblem = describe(error);
      removeRunDependency('nc-storage');
    };
    // Some private modes never answer: the game starts anyway.
    setTimeout(() => finish(new Error('the storage did not answer')), 5000);
    try {
      FS.syncfs(true, finish);
    } catch (error) {
      finish(error);
    }
  });

  let syncing = false;
  let again = false;
  Module.ncStorageSync = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    try {
      FS.syncfs(false, (error) => {
        syncing = false;
        if (error) Module.ncStorageProblem = describe(error);
        if (again) {
          again = false;
          Module.ncStorageSync();
        }
      });
    } catch (error) {
      syncing = false;
      Module.ncStorageProblem = describe(error);
    }
  };
})();
