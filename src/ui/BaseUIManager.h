#pragma once
// A panel of the screen interface: the lists of its images and texts, gathered once, and bulk
// changes of their scale and colour that skip the elements of one name.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/core/Ref.h"

class Image;
class RectTransform;
class Text;

class BaseUIManager : public BaseBehaviour {
public:
    std::vector<Ref<Image>> imagelist;  // inactive ones included, hierarchy order
    std::vector<Ref<Text>> textlist;
    Ref<RectTransform> rect;
    bool ShowIng = false;

    // Gathers the elements, then Adapt(). Panels that extend it call it first.
    void Awake() override;
    virtual void LShow();
    virtual void LHide();
    virtual void Adapt();

    void Show();
    void Hide();
    void UIToScale(const glm::vec3& scale, const std::string& except);
    // Unscaled-time tweens of the default curve; `complete` is accepted and never invoked.
    void UIToScaleTween(const glm::vec3& scale, float timer, const std::string& except,
                        std::function<void()> complete);
    void UIToColor(const glm::vec4& color, const std::string& except);
    // Skips images named `except`, but tints every text whatever its name.
    void UIToColorTween(const glm::vec4& color, float timer, const std::string& except,
                        std::function<void()> complete);
};
