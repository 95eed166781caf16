/*
 * Keeps the living guards' answers in order of creation, together with the one record merged from
 * them. Each guard's start and end changes that list and rebuilds the record from scratch, so
 * nothing has to be undone when guards end out of order.
 */
#include "platform/sys/Seams.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The living guards, oldest first, each with its answers.
struct Layers {
    std::vector<std::pair<const ScopedSeams*, Seams>> guards;
    Seams current;
};

Layers& Record() {
    static Layers layers;
    return layers;
}

// An empty handler or optional tests false, so the older guard's answer stands.
template <typename Answered>
void Answer(Answered& slot, const Answered& answer) {
    if (answer) slot = answer;
}

void Answer(std::string& slot, const std::string& answer) {
    if (!answer.empty()) slot = answer;
}

// The newest answer for each question wins.
void Recompute() {
    Layers& layers = Record();
    Seams current;
    // Later guards overwrite earlier ones member by member: if A answers version and screenSize
    // and B, made after it, only version, the record holds B's version and A's screenSize.
    for (const auto& [guard, answers] : layers.guards) {
        Answer(current.modalDialog, answers.modalDialog);
        Answer(current.fileDialog, answers.fileDialog);
        Answer(current.messageBox, answers.messageBox);
        Answer(current.printDialog, answers.printDialog);
        Answer(current.printPreview, answers.printPreview);
        Answer(current.propertyFrame, answers.propertyFrame);
        Answer(current.popupMenu, answers.popupMenu);
        Answer(current.shellOpen, answers.shellOpen);
        Answer(current.version, answers.version);
        Answer(current.moduleFileName, answers.moduleFileName);
        Answer(current.screenSize, answers.screenSize);
    }
    // This destroys the old handlers, so one called through the record instead of a copy would
    // vanish while running.
    layers.current = std::move(current);
}

}  // namespace

const Seams& CurrentSeams() { return Record().current; }

ScopedSeams::ScopedSeams(Seams answers) {
    Record().guards.emplace_back(this, std::move(answers));
    Recompute();
}

ScopedSeams::~ScopedSeams() {
    auto& guards = Record().guards;
    guards.erase(std::remove_if(guards.begin(), guards.end(), [this](const auto& layer) { return layer.first == this; }),
                 guards.end());
    Recompute();
}

}  // namespace platform
