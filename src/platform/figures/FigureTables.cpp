#include "platform/figures/FigureTables.h"

namespace zv::figures {
namespace {

const FigureTables *g_inForce = nullptr;

} // namespace

const FigureTables &figureTables()
{
    return g_inForce ? *g_inForce : publishedFigureTables();
}

ScopedFigureTables::ScopedFigureTables(const FigureTables &tables) : m_previous(g_inForce)
{
    g_inForce = &tables;
}

ScopedFigureTables::~ScopedFigureTables()
{
    g_inForce = m_previous;
}

} // namespace zv::figures
