#include "platform/runtime/Guarded.h"

namespace zv {

bool guarded(const std::function<void()> &body, const ErrorHandler &onError)
{
    auto report = [&](const RuntimeError &error) {
        if (onError) {
            onError(error);
        } else {
            // A copy: the handler may replace itself while it runs.
            ErrorHandler handler = session().errorHandler();
            if (!handler)
                throw error;
            handler(error);
        }
    };
    try {
        body();
        return true;
    } catch (const RuntimeError &error) {
        report(error);
    } catch (const std::exception &error) {
        report(RuntimeError(error.what()));
    }
    return false;
}

} // namespace zv
