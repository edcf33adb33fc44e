/*
 * Edits and draws one line of UTF-8 text, with the cursor kept as a byte offset that moves by
 * whole code points. Each focused frame update applies the editing keys, then the typed text, then
 * Return. Both editing steps start from cursor() and must store cursor_ and lastText_ together, or
 * the next call would take their own edit for an outside change.
 */
#include "leaderboard/NameField.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"

namespace emberwing {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9) only A9 matches.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// In "aé" (3 bytes), stepping back from 3 passes the continuation byte at 2 and stops at 1.
size_t previousBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && continuation(s[i]));
  return i;
}

size_t nextBoundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (i < s.size() && continuation(s[i]));
  return i;
}

size_t characters(const std::string& s) {
  return size_t(std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

}  // namespace

size_t NameField::cursor() const { return text == lastText_ ? std::min(cursor_, text.size()) : text.size(); }

void NameField::onEnable() {
  if (ew::Input* in = engine().system<ew::Input>()) in->startTextEntry();
}

void NameField::onDisable() {
  if (ew::Input* in = engine().system<ew::Input>()) in->stopTextEntry();
}

void NameField::insert(const std::string& typed) {
  size_t at = cursor();
  for (size_t i = 0; i < typed.size();) {
    const size_t end = nextBoundary(typed, i);
    const std::string ch = typed.substr(i, end - i);
    i = end;
    const auto byte = static_cast<unsigned char>(ch[0]);
    if (byte < 0x20 || byte == 0x7F) continue;                // control characters are no part of a name
    // Only leading spaces are dropped: "  Ana" typed into an empty field becomes "Ana".
    if (ch == " " && (at == 0 || text.empty())) continue;     // a name starts with a letter
    // With 19 characters present and a limit of 20, typing "abc" adds only the "a".
    if (characters(text) >= maxLength) break;
    text.insert(at, ch);
    at += ch.size();
  }
  cursor_ = at;
  lastText_ = text;
}

// Uses the input system unchecked; update has already tested it.
void NameField::editKeys() {
  ew::Input* in = engine().system<ew::Input>();
  size_t at = cursor();
  if (in->keyDown(ew::Key::Left)) at = previousBoundary(text, at);
  if (in->keyDown(ew::Key::Right)) at = nextBoundary(text, at);
  if (in->keyDown(ew::Key::Home)) at = 0;
  if (in->keyDown(ew::Key::End)) at = text.size();
  if (in->keyDown(ew::Key::Backspace) && at > 0) {
    const size_t from = previousBoundary(text, at);
    text.erase(from, at - from);
    at = from;
  }
  if (in->keyDown(ew::Key::Delete) && at < text.size()) text.erase(at, nextBoundary(text, at) - at);
  cursor_ = at;
  lastText_ = text;
}

void NameField::update() {
  ew::Input* in = engine().system<ew::Input>();
  if (!in || !focused) return;
  if (!in->textEntryActive()) in->startTextEntry();
  editKeys();
  if (!in->typedText().empty()) insert(in->typedText());
  // Comes last so that text typed in the same frame is part of what is submitted.
  if (in->keyDown(ew::Key::Return) && onSubmit) onSubmit(text);
}

void NameField::draw(ew::DrawList& out, const ew::Rect& px, float scale) const {
  out.rect(px, ew::Vec4(0.12f, 0.1f, 0.14f, 0.95f), nullptr);
  const float pad = 12.f * scale;
  const ew::Rect inner{px.x + pad, px.y, px.w - 2.f * pad, px.h};
  const ew::Font& font = ew::Font::get();  // the face the renderer draws with
  // A long name in wide letters shrinks to fit rather than running out of the field.
  float fontSize = 30.f * scale;
  const float width = font.measure(text, fontSize).x;
  // If the limit is 432 and the text measures 540, the size is multiplied by 0.8.
  if (width > inner.w - 4.f * scale && width > 0.f) fontSize *= (inner.w - 4.f * scale) / width;
  out.text(inner, text, fontSize, ew::Vec4(1.f), ew::TextAlign::MiddleLeft, true);
  if (!focused) return;
  // Measured at the shrunken size, so the caret stays in line with the drawn text.
  const float caretX = inner.x + font.measure(std::string_view(text).substr(0, cursor()), fontSize).x;
  const float caretH = font.lineHeight(fontSize);
  out.rect({caretX - 1.5f * scale, inner.y + (inner.h - caretH) * 0.5f, 3.f * scale, caretH}, ew::Vec4(1.f, 0.62f, 0.2f, 1.f), nullptr);
}

}  // namespace emberwing
