/*
 * Chooses how pictures reach a window. A forced name leads to that one way or to failure; without
 * one, Make falls through renderer, part and surface until one yields a presenter. Names and Make
 * each spell out the ways, so a new one has to go into both.
 */
#include "hosts/desktop/presenter_table.h"

#include <utility>

namespace host {

namespace {

constexpr const char* Renderer = "renderer";
constexpr const char* Surface = "surface";

}  // namespace

PresenterTable::PresenterTable(std::string forced, bool hardwareRenderer, const WindowSystem* part)
    : forced_(std::move(forced)), hardwareRenderer_(hardwareRenderer), part_(part)
{}

std::vector<std::string> PresenterTable::Names() const
{
    std::vector<std::string> names{Renderer};
    if (part_) names.emplace_back(part_->PresenterName());
    names.emplace_back(Surface);
    return names;
}

bool PresenterTable::Valid(std::string& error) const
{
    if (forced_.empty()) return true;
    std::string listed;
    for (const std::string& name : Names()) {
        if (name == forced_) return true;
        listed += (listed.empty() ? "" : ", ") + name;
    }
    error = "TESSERIUM_RENDER must be one of " + listed + ", not '" + forced_ + "'";
    return false;
}

std::unique_ptr<WindowPresenter> PresenterTable::Make(SDL_Window* window, std::string& why) const
{
    if (forced_ == Renderer) return MakeRendererPresenter(window, false, why);
    if (forced_ == Surface) return MakeSurfacePresenter(window, why);
    if (!forced_.empty()) {
        if (part_ && forced_ == part_->PresenterName()) return part_->MakePresenter(window, why);
        // Called for its message alone: the name matched no way above, so Valid fails too and
        // fills why.
        Valid(why);
        return nullptr;
    }
    std::unique_ptr<WindowPresenter> presenter;
    if (hardwareRenderer_) presenter = MakeRendererPresenter(window, true, why);
    // A failed renderer's message can stay in why although a later way succeeds; only a null
    // result gives it meaning.
    if (!presenter && part_) presenter = part_->MakePresenter(window, why);
    if (!presenter) presenter = MakeSurfacePresenter(window, why);
    return presenter;
}

}  // namespace host
