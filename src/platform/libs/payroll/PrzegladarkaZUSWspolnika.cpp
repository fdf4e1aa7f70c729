#include "platform/libs/payroll/PrzegladarkaZUSWspolnika.h"

namespace zv {
namespace {

// A column block reading element `column` of a row.
std::function<Value(const Value &)> element(int column)
{
    return [column](const Value &row) -> Value {
        if (!row.isArray())
            return {};
        const Array &a = row.asArray();
        return static_cast<std::size_t>(column) <= a.size() ? a[static_cast<std::size_t>(column - 1)]
                                                            : Value();
    };
}

} // namespace

PRZEGLADARKAZUSWSPOLNIKA::PRZEGLADARKAZUSWSPOLNIKA(Widget *parent, Point pos, Size size)
    : Przegladarka(parent, pos, size)
{
    namespace k = kolumnaZUS;
    aArray = ZUSWSPOLNIKA::pustaTabela();
    nWiersze = 12;
    addColumn(element(k::kMiesiac), 4, "Mies.", "N");
    addColumn(element(k::kPodstawaSpoleczna), 10, "Podstawa", "N");
    addColumn(element(k::kEmerytalna), 9, "Emerytalna", "N");
    addColumn(element(k::kRentowa), 9, "Rentowa", "N");
    addColumn(element(k::kChorobowa), 9, "Chorobowa", "N");
    addColumn(element(k::kWypadkowa), 9, "Wypadkowa", "N");
    addColumn(element(k::kFunduszPracy), 9, "FP i FS", "N");
    addColumn(element(k::kPodstawaZdrowotna), 10, "Podst. zdrow.", "N");
    addColumn(element(k::kZdrowotna), 9, "Zdrowotna", "N");
}

} // namespace zv
