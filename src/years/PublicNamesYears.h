// The year windows and functions by their public names, for the module
// libraries, the function catalogue and stored macro texts.
#pragma once

namespace zv {

class PublicNames;

void registerYearsPublicNames(PublicNames &names);

} // namespace zv
