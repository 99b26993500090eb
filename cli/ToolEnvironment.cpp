/*
 * Default identity lookups, which let inputs and standard output be compared as files rather than
 * by name.
 */
#include "cli/ToolEnvironment.h"

#include "cli/CommandLine.h"
#include "platform/common/FileIdentityLookup.h"

namespace lumvex {

std::optional<FileIdentity> ToolEnvironment::IdentityOf(const std::string& file) {
  // Tested before any path lookup, so a file really named "-" must be given as "./-".
  if (file == CommandLine::kStandardInput) return FileIdentityLookup::OfStandardInput();
  return FileIdentityLookup::OfPath(file);
}

std::optional<FileIdentity> ToolEnvironment::StandardOutputIdentity() {
  return FileIdentityLookup::OfStandardOutput();
}

}  // namespace lumvex
