// What the partner windows (and the month-end close) read of the session: the accounting year, the
// month names, the current company's members and the program's date form.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"

#include <functional>
#include <string>

namespace zv {

class PrzyciskZIkona;
class Widget;
class Window;

// `RokKsiegowy`; the calendar year of today when it is not set.
int rokKsiegowy();
// `MiesiacKsiegowy`, 1 when it is not set.
int miesiacKsiegowy();
// The nominative month name of `MiesiacE` (1..12), "Styczeń" ... "Grudzień".
std::string nazwaMiesiaca(int month);
// A member of the current company `oFirma`; NIL without a company.
Value firma(std::string_view member);
// The member as a logical: true only for a logical true.
bool firmaLogiczna(std::string_view member);
// A date in the program's form: dd, the options' date separator, mm, the
// separator, yyyy ("15.03.2025").
std::string tekstDaty(Date date);

// "OK" and "Anuluj" centred in `area` of the small dialog `okno`: "OK" runs
// `potwierdz`; "Anuluj" asks before dropping the changes and then, like
// closing the window, runs `zamknij`.
void przyciskiDialogu(Window &okno, Widget *area, PrzyciskZIkona *&ok, PrzyciskZIkona *&anuluj,
                      std::function<void()> potwierdz, std::function<void()> zamknij);

} // namespace zv
