#include "Services.h"

namespace platform {

Services &services()
{
    static Services s;
    return s;
}

ServicesScope::ServicesScope(const Services &s) : mPrevious(services())
{
    services() = s;
}

ServicesScope::~ServicesScope()
{
    services() = mPrevious;
}

} // namespace platform
