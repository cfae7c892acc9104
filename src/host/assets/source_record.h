#pragma once

#include <any>
#include <string>

namespace host {

// What an object source kept about one block it expanded (a parsed grid,
// say), with the object that carried the block (host/assets/object_source.h).
struct SourceRecord {
    std::string source;      // the block's key
    std::string objectPath;  // from the asset's root: "Level/Row"
    std::any data;
};

}  // namespace host
