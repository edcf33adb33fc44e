// The cached game clips: each recipe runs once, on first use (thread-safe static initialisation).
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipes.h"

namespace ew::clips {

namespace {
// The recipe is a template argument so that each one gets its own instantiation and its own static
// clip. As an ordinary parameter, all recipes would share one static and the first clip made would
// be returned for every name.
template <AudioClip (*Recipe)()>
ClipPtr cached() {
  static const ClipPtr clip = std::make_shared<const AudioClip>(Recipe());
  return clip;
}
}  // namespace

ClipPtr click() { return cached<&recipes::click>(); }
ClipPtr chime() { return cached<&recipes::chime>(); }
ClipPtr chimeUp() { return cached<&recipes::chimeUp>(); }
ClipPtr explosion() { return cached<&recipes::explosion>(); }
ClipPtr whoosh() { return cached<&recipes::whoosh>(); }
ClipPtr fireball() { return cached<&recipes::fireball>(); }
ClipPtr coin() { return cached<&recipes::coin>(); }
ClipPtr hit() { return cached<&recipes::hit>(); }
ClipPtr windLoop() { return cached<&recipes::windLoop>(); }
ClipPtr musicLoop() { return cached<&recipes::musicLoop>(); }

namespace {
using Getter = ClipPtr (*)();
// Holds getters rather than clips, so building the table synthesises nothing; a clip is made when
// named() calls its getter. The map sorts its keys, so names() returns them alphabetically,
// starting with chime, chimeUp, click.
const std::map<std::string, Getter>& table() {
  static const std::map<std::string, Getter> t = {
      {"click", &click}, {"chime", &chime}, {"chimeUp", &chimeUp}, {"explosion", &explosion},
      {"whoosh", &whoosh}, {"fireball", &fireball}, {"coin", &coin}, {"hit", &hit}};
  return t;
}
}  // namespace

ClipPtr named(const std::string& name) {
  const auto it = table().find(name);
  return it == table().end() ? nullptr : it->second();
}

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
  }();
  return n;
}

}  // namespace ew::clips
