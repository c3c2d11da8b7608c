// zembo atelier: a copy of the quiz workshop's page (zembo-atelier.html,
// built in the web tree and shipped beside the tool) where the maker wants
// it. The page itself is tools/atelier's.
#include <cstdio>
#include <memory>

#include "commands/command_support.h"
#include "commands/commands.h"
#include "text/files.h"
#include "text/messages.h"

namespace fs = std::filesystem;

namespace {

const char* kAtelierName = "zembo-atelier.html";
// The page carries the player stub and the web player's template: a few megabytes.
constexpr uintmax_t kAtelierLimit = uintmax_t(64) << 20;

int runAtelier(const std::string& out) {
  const fs::path page = findBuiltFile(kAtelierName, fs::path("web") / kAtelierName);
  if (page.empty()) return fail(message(MessageId::AtelierNotFound, {{"page", kAtelierName}}));
  const fs::path target = pathFromUtf8(out);
  if (samePath(target, page)) return fail(message(MessageId::AtelierIsItself, {{"out", out}}));
  std::vector<uint8_t> bytes;
  std::string error;
  if (!readFile(page, bytes, error, kAtelierLimit)) return fail(error);
  if (!writeFileAtomically(target, bytes, error)) return fail(error);
  std::printf("%s\n", message(MessageId::AtelierWritten, {{"out", out}}).c_str());
  return 0;
}

}  // namespace

void addAtelierCommand(CLI::App& app, int& status) {
  auto out = std::make_shared<std::string>();
  auto* atelier = app.add_subcommand("atelier", message(MessageId::HelpAtelier));
  atelier->add_option("OUT", *out, message(MessageId::HelpAtelierOutput))->required();
  atelier->callback([out, &status] { status = runAtelier(*out); });
}
