// The rows of the options editor's "Archiwum" page that edit the company's
// settings: the e-mail address and the telephone number through which the
// owner gets access to the archived data (`ARCH_EMAIL`, `ARCH_TEL` of
// `oUstawieniaFirmy`, stored in the data root's company settings).
#pragma once

namespace zv {

// Adds the rows after the options' own (registering those first); a second
// call in the same session adds nothing.
void registerArchiveContactRows();

} // namespace zv
