#pragma once
// The vehicle picker: the painted vehicle on its plinth between two more stands, twenty paint
// swatches, and select, back and browse buttons. Select and back open the main menu.
namespace ew {
class Scene;
}

namespace emberwing {

void buildCarSelectionScene(ew::Scene& s);

}  // namespace emberwing
