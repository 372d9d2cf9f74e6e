#include "scores/text_entry.h"

#include <cstring>

#include "gfx/primitives.h"
#include "gfx/text.h"
#include "platform/host.h"

const TextEntryField playerNameField{198, 200, 30, false, false, ""};
const TextEntryField levelNameField{288, 290, 8, true, true, "/\\:*?\"<>|"};

namespace {
constexpr int16_t kBoxTop = 232;
constexpr int16_t kBoxBottom = 246;
constexpr int16_t kTextY = 234;
constexpr int32_t kBoxColour = 15;
constexpr int32_t kTextColour = 22;

// The box is sized as if every character were 8 pixels wide; `cells` counts
// the characters plus the cursor (and one more after Backspace).
void DrawField(const TextEntryField& field, size_t cells, const std::string& shown) {
  const auto right = static_cast<int16_t>(field.textX + 8 * static_cast<int>(cells));
  DrawBox3D(field.boxLeft, kBoxTop, right, kBoxBottom, kBoxColour, kBoxColour, kBoxColour);
  DrawText(shown, "cm9000", field.textX, kTextY, 0, kTextColour);
}

bool Refused(const TextEntryField& field, char c) {
  return field.refused != nullptr && c != '\0' && std::strchr(field.refused, c) != nullptr;
}

// A file name that begins with a dot is hidden (".X.QLV") or names a folder
// ("..QLV"): the field that refuses unsafe characters refuses it too, the
// dot as the first key and a text that begins with one (a loaded file's name).
bool SafeNames(const TextEntryField& field) { return field.refused != nullptr && *field.refused != '\0'; }
bool RefusedName(const TextEntryField& field, const std::string& text) {
  return SafeNames(field) && !text.empty() && text[0] == '.';
}
}  // namespace

namespace {
// While the field takes text, every letter is the player's: the front end
// keeps none for itself (M is the window's mute key otherwise).
struct TakingText {
  TakingText() { CurrentHost().TakingText(true); }
  ~TakingText() { CurrentHost().TakingText(false); }
  TakingText(const TakingText&) = delete;
  TakingText& operator=(const TakingText&) = delete;
};
}  // namespace

TextEntryResult EnterText(const TextEntryField& field, const std::string& initial) {
  const TakingText taking;
  std::string text = initial;
  for (;;) {
    DrawField(field, text.size() + 1, text + "_");
    for (;;) {
      const KeyCode key = WaitKey();
      // Extended keys (NUL + scan code) and anything longer than one
      // character are not ours.
      if (key.size() != 1) continue;
      const auto code = static_cast<unsigned char>(key[0]);
      if (key == keys::Enter || (key == keys::Esc && !field.escAbandons)) {
        if (RefusedName(field, text)) continue;  // like a refused key: nothing happens
        DrawField(field, text.size() + 1, text);
        if (text.empty() && field.emptyEnterRestarts) break;  // start again
        return {text, false};
      }
      if (key == keys::Esc) return {text, true};
      if (key == keys::Backspace) {
        if (text.empty()) continue;
        text.pop_back();
        DrawField(field, text.size() + 2, text + "_");
        continue;
      }
      if (code < 32 || code > 126 || Refused(field, key[0])) continue;
      if (text.empty() && key[0] == '.' && SafeNames(field)) continue;
      if (text.size() >= static_cast<size_t>(field.maxLength)) continue;
      text += key[0];
      DrawField(field, text.size() + 1, text + "_");
    }
  }
}
