#include "backends/sdl_gl/imgui_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "backends/sdl_gl/overlay_lines.h"
#include "core/log.h"

namespace stuntway::sdl_gl {
namespace {

constexpr float kSizes[] = {14, 22, 30, 40, 64};
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImU32 ToU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The baked font closest above `size` (or the largest), so scaling only ever shrinks.
ImFont* FontFor(float size) {
    ImGuiIO& io = ImGui::GetIO();
    ImFont* best = nullptr;
    for (ImFont* f : io.Fonts->Fonts) {
        if (f->FontSize >= size && (!best || f->FontSize < best->FontSize)) best = f;
    }
    if (!best)
        for (ImFont* f : io.Fonts->Fonts)
            if (!best || f->FontSize > best->FontSize) best = f;
    return best;
}

}  // namespace

void ImGuiOverlay::AtlasDeleter::operator()(ImFontAtlas* atlas) const { IM_DELETE(atlas); }

ImGuiOverlay::~ImGuiOverlay() {
    if (Overlay::Backend() == this) Overlay::Use(nullptr);
    if (mReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    // A bake still running is waited for by its future; the atlas goes after the context.
}

void ImGuiOverlay::PrepareFonts() {
    if (mFontsAhead.valid() || mAtlas) return;
    // The atlas needs no context: it is baked (and turned into the RGBA texels the GL backend
    // uploads) before Init makes one, so nothing else touches the library meanwhile.
    mFontsAhead = std::async(std::launch::async, [] {
        BakedFonts baked;
        baked.atlas.reset(IM_NEW(ImFontAtlas)());
        if (std::filesystem::exists(kFontPath)) {
            for (float s : kSizes) baked.atlas->AddFontFromFileTTF(kFontPath, s);
        } else {
            baked.fileMissing = true;
            baked.atlas->AddFontDefault();
        }
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        baked.atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
        return baked;
    });
}

bool ImGuiOverlay::Init(void* window, void* context, std::string* error) {
    IMGUI_CHECKVERSION();
    if (mReady) return true;
    PrepareFonts();
    if (mFontsAhead.valid()) {
        BakedFonts baked = mFontsAhead.get();
        if (baked.fileMissing)
            Log::Error(std::string("overlay font ") + kFontPath +
                       " is missing; using the built-in one");
        mAtlas = std::move(baked.atlas);
    }
    ImGui::CreateContext(mAtlas.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window), context) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        if (error) *error = "the overlay cannot start on this OpenGL context";
        ImGui::DestroyContext();
        return false;
    }
    mReady = true;
    Overlay::Use(this);
    return true;
}

void ImGuiOverlay::ProcessEvent(const void* e) {
    if (mReady) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e));
}

namespace {
double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

void ImGuiOverlay::BeginOverlay() {
    if (!mReady) return;
    auto start = std::chrono::steady_clock::now();
    // The GL side (programs, font texture) is made with the first frame that draws anything.
    if (mDeviceReady) ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    mFrameOpen = true;
    mSeconds = Since(start);
}

void ImGuiOverlay::EndOverlay() {
    if (!mFrameOpen) return;
    auto start = std::chrono::steady_clock::now();
    mFrameOpen = false;
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    if (!mDeviceReady) {
        // Most frames of the menus draw no overlay at all, the first one among them.
        if (!data || data->TotalVtxCount == 0) {
            mSeconds += Since(start);
            return;
        }
        ImGui_ImplOpenGL3_NewFrame();
        mDeviceReady = true;
        // This frame's commands were recorded before the font texture existed; it is the only
        // texture the overlay draws with.
        const ImTextureID font = ImGui::GetIO().Fonts->TexID;
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
                if (!cmd.TextureId) cmd.TextureId = font;
    }
    ImGui_ImplOpenGL3_RenderDrawData(data);
    mSeconds += Since(start);
}

void ImGuiOverlay::Draw(const OverlayItem& item) {
    if (!mFrameOpen) return;
    ImGuiIO& io = ImGui::GetIO();
    // Items come in drawable pixels; the draw list works in window points.
    float sx = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1;
    float sy = io.DisplayFramebufferScale.y > 0 ? io.DisplayFramebufferScale.y : 1;
    ImVec2 p0(item.rect.x / sx, item.rect.y / sy);
    ImVec2 size(item.rect.width / sx, item.rect.height / sy);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float pad = 0;
    if (item.kind == OverlayItem::Kind::Box) {
        dl->AddRectFilled(p0, ImVec2(p0.x + size.x, p0.y + size.y), ToU32(item.boxColor), 3.0f);
        pad = 2;
    }
    if (item.text.empty()) return;
    float fontSize = std::max(1.0f, item.style.fontSize / sy);
    ImFont* font = FontFor(fontSize);
    if (!font) return;
    float wrap = item.style.wordWrap ? std::max(1.0f, size.x - 2 * pad) : 0;
    // Break into lines first, so each line can be aligned on its own.
    const std::vector<OverlayLine> lines = OverlayLines(*font, fontSize, item.text, wrap);
    float lineH = fontSize;
    float blockH = lineH * static_cast<float>(lines.size());
    int anchor = static_cast<int>(item.style.alignment);
    int col = anchor % 3, row = anchor / 3;
    float y = p0.y + pad;
    if (row == 1) y = p0.y + (size.y - blockH) / 2;
    else if (row == 2) y = p0.y + size.y - blockH - pad;
    ImU32 colour = ToU32(item.style.textColor);
    for (const OverlayLine& line : lines) {
        const char* a = item.text.data() + line.begin;
        const char* b = item.text.data() + line.end;
        float w = font->CalcTextSizeA(fontSize, FLT_MAX, 0, a, b).x;
        float x = p0.x + pad;
        if (col == 1) x = p0.x + (size.x - w) / 2;
        else if (col == 2) x = p0.x + size.x - w - pad;
        dl->AddText(font, fontSize, ImVec2(std::round(x), std::round(y)), colour, a, b);
        y += lineH;
    }
}

}  // namespace stuntway::sdl_gl
