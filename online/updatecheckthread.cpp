#include "updatecheckthread.h"

#include <utility>

TChecker::TChecker(UpdateCheckContext context, QObject *parent)
    : QThread(parent)
    , m_context(std::move(context))
{
}

TChecker::~TChecker()
{
    // quit() ends every event loop the worker waits in (a post's among them) and makes any later
    // one return at once, so the check runs through to its end without the network.
    quit();
    wait();
}

void TChecker::run()
{
    m_result = CheckNow(m_context);
}
