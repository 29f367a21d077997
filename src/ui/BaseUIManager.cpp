/*
 * Gathers a panel's images and texts once in Awake, then applies scale or colour to those lists,
 * at once or as tweens. Elements added later are not touched, and destroyed ones are skipped by
 * the null tests. Show and Hide record the state in ShowIng and leave the actual switching to the
 * overridable LShow and LHide.
 */
#include "ui/BaseUIManager.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void BaseUIManager::Awake() {
    // Clearing first keeps a repeated Awake from listing elements twice.
    imagelist.clear();
    textlist.clear();
    for (Image* image : gameObject()->GetComponentsInChildren<Image>(true))
        imagelist.emplace_back(image);
    for (Text* text : gameObject()->GetComponentsInChildren<Text>(true))
        textlist.emplace_back(text);
    // Called last, so an override of Adapt finds both lists filled.
    Adapt();
}

void BaseUIManager::LShow() { gameObject()->SetActive(true); }
void BaseUIManager::LHide() { gameObject()->SetActive(false); }
void BaseUIManager::Adapt() { rect = GetComponent<RectTransform>(); }

void BaseUIManager::Show() {
    // Set before LShow, so code that runs on activation already sees the new state. Calling LShow
    // or LHide directly leaves ShowIng unchanged.
    ShowIng = true;
    LShow();
}

void BaseUIManager::Hide() {
    ShowIng = false;
    LHide();
}

// Scales are local and multiply down the hierarchy: a text at 0.5 inside an image at 0.5 appears
// at a quarter of its size. An excepted element still follows a scaled parent.
void BaseUIManager::UIToScale(const glm::vec3& scale, const std::string& except) {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name != except) image->transform()->SetLocalScale(scale);
    for (const Ref<Text>& text : textlist)
        if (text && text->gameObject()->name != except) text->transform()->SetLocalScale(scale);
}

void BaseUIManager::UIToScaleTween(const glm::vec3& scale, float timer, const std::string& except,
                                   std::function<void()> /*complete*/) {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name != except)
            Tweens::Scale(image->transform(), scale, timer).SetUpdate(true);
    for (const Ref<Text>& text : textlist)
        if (text && text->gameObject()->name != except)
            Tweens::Scale(text->transform(), scale, timer).SetUpdate(true);
}

// The whole vec4 is replaced, so alpha changes along with the tint.
void BaseUIManager::UIToColor(const glm::vec4& color, const std::string& except) {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name != except) image->color = color;
    for (const Ref<Text>& text : textlist)
        if (text && text->gameObject()->name != except) text->color = color;
}

namespace {
// A template because it needs only a `color` member, which Image and Text both have. The getter
// and setter capture a raw pointer, so the graphic must still exist whenever the tween calls them.
template <class Graphic>
void TweenColor(Graphic* graphic, const glm::vec4& color, float timer) {
    Tweens::Color([graphic] { return graphic->color; },
                  [graphic](const glm::vec4& c) { graphic->color = c; }, color, timer, graphic)
        .SetUpdate(true);
}
}  // namespace

void BaseUIManager::UIToColorTween(const glm::vec4& color, float timer, const std::string& except,
                                   std::function<void()> /*complete*/) {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name != except) TweenColor(image.get(), color, timer);
    for (const Ref<Text>& text : textlist)
        if (text) TweenColor(text.get(), color, timer);
}
