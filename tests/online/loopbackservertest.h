#pragma once

#include "loopbackserver.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

// A fixture, on top of Base, whose tests post to one loopback server for the whole suite (making its
// certificates is the slow part), trusted while the suite runs. Each test starts with no script, so
// every request gets an empty success, and sees only the requests it caused.
template <typename Base = testing::Test>
class LoopbackServerTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        s_server = std::make_unique<LoopbackServer>();
        s_server->trustTestCa();
    }

    static void TearDownTestSuite()
    {
        s_server.reset();
        Base::TearDownTestSuite();
    }

    void SetUp() override
    {
        Base::SetUp();
        m_requestsBefore = server().requests().size();
        server().setScript({});
    }

    static LoopbackServer &server() { return *s_server; }

    // The requests that arrived since the test began.
    QJsonArray newRequests() const
    {
        QJsonArray requests = server().requests();
        for (qsizetype index = 0; index < m_requestsBefore; ++index)
            requests.removeFirst();
        return requests;
    }

private:
    static inline std::unique_ptr<LoopbackServer> s_server;
    qsizetype m_requestsBefore = 0;
};
