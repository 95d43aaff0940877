/*
 * Wires the fake services together and reads the console's screen back as text and colours that
 * tests can compare.
 */
#include "support/fake_services.h"

#include "system/commands/built_in_interpreter.h"

namespace testing_support {

FakeServices::FakeServices(std::size_t bufferSize)
    : files(fileSystem, console, outputs, bufferSize),
      interpreter(sys::makeBuiltInInterpreter(files, console)) {
  services_.emplace(sys::Services{console, files, outputs, *interpreter, user, clock});
}

std::string FakeServices::row(int row) const {
  std::string text;
  for (int column = 1; column <= sys::kColumns; ++column) {
    text += static_cast<char>(console.screen().at(row, column).character);
  }
  return text;
}

std::string FakeServices::trimmedRow(int r) const {
  std::string text = row(r);
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int FakeServices::foregroundAt(int row, int column) const {
  // The low four bits are the foreground: 0x1E gives 14.
  return console.screen().at(row, column).attribute & 0x0F;
}

void FakeServices::setInterpreter(std::unique_ptr<sys::CommandInterpreter> replacement) {
  interpreter = std::move(replacement);
  // The assignment above destroys the old interpreter, so the services are built again around the
  // new one.
  services_.emplace(sys::Services{console, files, outputs, *interpreter, user, clock});
}

}  // namespace testing_support
