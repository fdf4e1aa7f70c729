// Posting the owners' social contributions to the book, started by the
// pressed "Księguj ZUS" button of the partner windows. The book's posting
// module is not part of the program: the user is told so.
#pragma once

namespace zv {

class PrzyciskZIkona;

void KsiegowanieZUS(PrzyciskZIkona &button);

} // namespace zv
