#include "host/assets/asset_error.h"

#include <fmt/format.h>

#include "host/core/message_text.h"

namespace host {

namespace {
std::string Compose(const std::string& file, const std::string& objectPath, const std::string& field,
                    const std::string& problem) {
    std::string where;
    if (!objectPath.empty()) where += fmt::format("object '{}'", objectPath);
    if (!field.empty()) where += fmt::format("{}field '{}'", where.empty() ? "" : ", ", field);
    std::string message = file;
    if (!where.empty()) message += (message.empty() ? "" : ": ") + where;
    // Authored names and texts may hold line breaks or stray bytes: the
    // message stays one line of valid UTF-8.
    return EscapeForMessage(message.empty() ? problem : message + ": " + problem);
}
}  // namespace

AssetError::AssetError(std::string file, std::string objectPath, std::string field, std::string problem)
    // The base is built first, before the members take the strings over.
    : HostError(Compose(file, objectPath, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

AssetError::AssetError(std::string message, std::string file, std::string objectPath, std::string field,
                       std::string problem)
    : HostError(message),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

AssetError AssetError::AtPosition(std::string file, int line, int column, std::string problem) {
    std::string message = EscapeForMessage(fmt::format("{}:{}:{}: {}", file, line, column, problem));
    return AssetError(std::move(message), std::move(file), "", "", std::move(problem));
}

}  // namespace host
