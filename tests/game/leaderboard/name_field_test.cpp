// The name field: typed text of any script, edited around a cursor, bounded in characters.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "leaderboard/NameField.h"

namespace emberwing::test {
namespace {

struct NameFieldFixture : ::testing::Test {
  ew::Engine engine;
  ew::Input input{engine};
  ew::UiSystem ui{engine};
  NameField* field = nullptr;
  std::string submitted;

  void SetUp() override {
    engine.openEmptyScene();
    ew::SceneObject& canvas = engine.create("Canvas");
    canvas.add<ew::Canvas>();
    ew::SceneObject& object = engine.create("NameField");
    object.setParent(&canvas);
    field = &object.add<NameField>();
    field->onSubmit = [this](const std::string& t) { submitted = t; };
    engine.runFrame();
  }
  void type(const std::string& utf8) {
    input.injectText(utf8);
    engine.runFrame();
  }
  void press(ew::Key k) {
    input.injectKey(k, true);
    engine.runFrame();
    input.injectKey(k, false);
    engine.runFrame();
  }
};

TEST_F(NameFieldFixture, AskingForTextWhileLiveAndGivingItBackWhenHidden) {
  EXPECT_TRUE(input.textEntryActive());
  field->object().setActive(false);
  EXPECT_FALSE(input.textEntryActive());
}

TEST_F(NameFieldFixture, TypesAnyScriptAndEditsAroundTheCursor) {
  type("\xCE\x94\xCF\x81\xCE\xACko");  // "Δράko": Greek, then Latin
  press(ew::Key::Left);
  press(ew::Key::Left);
  type("\xD0\x96");  // Ж goes before "ko"
  EXPECT_EQ(field->text, "\xCE\x94\xCF\x81\xCE\xAC\xD0\x96ko");
  press(ew::Key::Backspace);  // takes the whole two-byte Ж, not half of it
  press(ew::Key::Home);
  press(ew::Key::Delete);  // the Δ
  EXPECT_EQ(field->text, "\xCF\x81\xCE\xACko");
  press(ew::Key::End);
  type(" \xE7\xAB\x9C");  // a space, a kanji
  press(ew::Key::Return);
  EXPECT_EQ(submitted, "\xCF\x81\xCE\xACko \xE7\xAB\x9C");
}

TEST_F(NameFieldFixture, CountsCharactersNotBytesAndRefusesControlsAndALeadingSpace) {
  type(" \x07");
  EXPECT_EQ(field->text, "");
  type(std::string(18, 'a') + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");  // 18 letters, 3 kanji
  EXPECT_EQ(field->text, std::string(18, 'a') + "\xE6\x97\xA5\xE6\x9C\xAC");  // 20 characters, 24 bytes
  field->text = "Set";  // the panel fills in the stored name: the cursor goes to its end
  type("h");
  EXPECT_EQ(field->text, "Seth");
}

}  // namespace
}  // namespace emberwing::test
