/*
 * Finds an asset's host, or throws naming its path or else its name.
 */
#include "host/assets/asset.h"

#include "host/core/errors.h"

namespace host {

Host& Asset::GetHost() const {
    if (!host_) throw HostError("asset '" + (assetPath_.empty() ? Name() : assetPath_) + "' belongs to no host");
    return *host_;
}

}  // namespace host
