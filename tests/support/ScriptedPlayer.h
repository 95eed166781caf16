// A started player whose media graphs are scripted stand-ins: the state
// machine of the document without real decoding.
#pragma once

#include "platform/media/ScriptedGraph.h"
#include "support/AppFixture.h"

#include <fstream>

namespace testing_support {

class ScriptedPlayerTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_graphs = std::make_unique<platform::ScriptedGraphInstaller>(
            [this](platform::ScriptedGraph& g) { if (m_configure) m_configure(g); });
    }
    void TearDown() override {
        PlayerTest::TearDown();
        m_graphs.reset();
    }

    // Starts the player on a file of the private folder (it must exist for
    // the command line to name it); the scripted graph renders anything.
    void StartOn(const std::string& name = "clip.mpg") {
        Touch(name);
        ASSERT_TRUE(Start({name}));
        ASSERT_NE(Doc(), nullptr);
    }
    void Touch(const std::string& name) { std::ofstream(m_dir / name) << "x"; }

    platform::ScriptedGraph* Graph() const { return m_graphs->Last(); }
    // Calls in the current graph's log since the mark.
    std::vector<std::string> LogSince(size_t mark) const {
        const auto& log = Graph()->log;
        return {log.begin() + static_cast<long>(std::min(mark, log.size())), log.end()};
    }

    std::function<void(platform::ScriptedGraph&)> m_configure;
    std::unique_ptr<platform::ScriptedGraphInstaller> m_graphs;
};

}  // namespace testing_support
