// The looks of the house ads. The service (HouseAds.h) decides when an ad shows, pays and
// closes; a card, which the game defines for each kind of ad at start-up, draws it. When an ad
// shows on screen the service makes the root object in the running scene (a canvas above every
// canvas a scene author would use, named "HouseAd", "HouseVideo" or "HouseBanner") and calls the
// card of that kind to build under it; the card hands back the pieces the service drives. The
// service writes their texts and fills itself, right after the build and every frame after.
// The root's canvas is the engine's default; a card may set its scaling. The root of a
// full-screen ad carries a TapGuard: it takes no tap for its first 0.4 s.
// A kind without a card shows nothing on screen: the ad opens and closes at once (as in
// instant mode), and the log names the missing card.
#pragma once
#include <functional>

namespace gr {

class GameObject;
class Image;
class Scene;
class Text;

enum class HouseAdCardKind { Interstitial, Video, Banner };

struct HouseAdCard {
  struct Context {
    Scene& scene;
    GameObject* root;
    float closeDelay = 0;     // interstitial: seconds before it can be closed
    float videoSeconds = 0;   // video: seconds until it pays
    bool top = true;          // banner: at the top of the screen, else at the bottom
    // What the card's buttons do (HouseAdButton::onClick): close the ad; the call to action
    // (opens the studio's page and counts the click).
    std::function<void()> close, click;
  };
  // Any may be left null.
  struct Parts {
    GameObject* closeButton = nullptr;  // interstitial: made active once the ad can be closed
    GameObject* closeHint = nullptr;    // interstitial: its Text reads "Close in N" until then
    Text* countdown = nullptr;          // video: the whole seconds left
    Image* progress = nullptr;          // video: its fill amount runs from 0 to 1
  };
  using Build = std::function<Parts(Context&)>;

  // Makes `build` the card of that kind; a kind defined again takes the new card.
  static void define(HouseAdCardKind kind, Build build);
  // The card of that kind, or null.
  static const Build* find(HouseAdCardKind kind);
};

}  // namespace gr
