#pragma once

#include <string>

#include "host/core/errors.h"

namespace host {

// A malformed or missing asset. The message names the asset file (relative
// to the asset folder), the object path inside it and the field, when known:
//   Templates/Menu.json: object 'Menu/Title', field 'TextLabel.fontSize': expected a number, got "big"
//   Levels/Broken.json:3:14: invalid JSON: syntax error while parsing object key
// The message is one line: control characters and bytes that are not UTF-8
// in authored text show as escapes ("\n", "\xc3"); the parts keep them raw.
class AssetError : public HostError {
public:
    AssetError(std::string file, std::string objectPath, std::string field, std::string problem);
    // An error at a line and column of the file (1-based).
    static AssetError AtPosition(std::string file, int line, int column, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }
    const std::string& Field() const { return field_; }
    const std::string& Problem() const { return problem_; }

private:
    AssetError(std::string message, std::string file, std::string objectPath, std::string field,
               std::string problem);

    std::string file_;
    std::string objectPath_;
    std::string field_;
    std::string problem_;
};

}  // namespace host
