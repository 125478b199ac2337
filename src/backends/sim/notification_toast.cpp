/*
 * Builds the toast's canvas, box and text the first time Show has something to display, then
 * reuses them. Show writes the text, sets the end time and activates the object; OnFrame
 * deactivates it once real time reaches that point. sCurrent holds the one toast, and a handle
 * that no longer resolves makes Show build another.
 */
#include "backends/sim/notification_toast.h"

#include "core/engine.h"
#include "core/time.h"
#include "platform/ui.h"

namespace stuntway::sim {
namespace {

// Over the game's canvases, under the ads' (a banner strip is 75 units tall at the top).
constexpr int kToastSortingOrder = 31800;
constexpr float kBelowBanner = 75 + 24;   ///< canvas units from the top edge

}  // namespace

void SimNotificationToast::Describe(Describer<SimNotificationToast>&) {}

bool SimNotificationToast::Show(const std::vector<LocalNotification>& delivered) {
    if (delivered.empty() || !Engine::Exists()) return false;
    SimNotificationToast* toast = sCurrent.TryGet();
    if (!toast) {
        SceneObject& root = CreateObject("NotificationToast");
        auto& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = kToastSortingOrder;
        canvas.expand = true;
        root.AddComponent<UiRect>().Stretch();
        root.DontDestroyOnLoad();
        SceneObject& box = root.AddChild("ToastBox");
        auto& r = box.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = {0.5f, 1};
        // The extra 50 is half the box's height; the offset comes to -(75 + 24 + 50) = -149.
        r.anchoredPosition = {0, -(kBelowBanner + 50)};
        r.sizeDelta = {900, 100};
        auto& img = box.AddComponent<Image>();
        img.sprite = "rounded";
        img.color = Color{0.1f, 0.11f, 0.16f, 0.94f};
        img.raycastTarget = false;
        SceneObject& label = box.AddChild("ToastText");
        auto& lr = label.AddComponent<UiRect>();
        lr.Stretch();
        auto& text = label.AddComponent<Text>();
        text.fontSize = 28;
        text.color = Color::White();
        toast = &root.AddComponent<SimNotificationToast>();
        toast->mText = &text;
        sCurrent = toast;
    }
    const LocalNotification& n = delivered.back();
    std::string line = n.title + "\n" + n.text;
    // Three delivered give the last one's title and text plus "(+2 more)", so the newest has to
    // come last in the list.
    if (delivered.size() > 1) line += "  (+" + std::to_string(delivered.size() - 1) + " more)";
    if (Text* text = toast->mText.TryGet()) text->text = line;
    // A second Show while the toast is up starts the time over, with the new text.
    toast->mUntil = Time::RealTime() + kShowSeconds;
    toast->Object().SetActive(true);
    return true;
}

std::string SimNotificationToast::Shown() const {
    Text* text = mText.TryGet();
    return Object().ActiveSelf() && text ? text->text : "";
}

void SimNotificationToast::OnFrame() {
    if (Time::RealTime() >= mUntil) Object().SetActive(false);
}

}  // namespace stuntway::sim
