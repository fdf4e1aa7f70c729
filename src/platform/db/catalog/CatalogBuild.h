// Shorthands for writing table layouts in the catalogue's source files.
// Internal to the catalogue folder.
#pragma once

#include "platform/db/catalog/TableDef.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace zv::catalog_build {

inline FieldDef C(std::string name, int length)
{
    return {std::move(name), FieldType::Character, length, 0};
}
inline FieldDef N(std::string name, int length, int decimals = 0)
{
    return {std::move(name), FieldType::Numeric, length, decimals};
}
inline FieldDef D(std::string name)
{
    return {std::move(name), FieldType::Date, 8, 0};
}
inline FieldDef L(std::string name)
{
    return {std::move(name), FieldType::Logical, 1, 0};
}
inline FieldDef M(std::string name)
{
    return {std::move(name), FieldType::Memo, 10, 0};
}

// Amounts in zł, percentages, shares in percent with six decimals.
inline FieldDef amount(std::string name)
{
    return N(std::move(name), 14, 2);
}
inline FieldDef percent(std::string name)
{
    return N(std::move(name), 6, 2);
}
inline FieldDef share(std::string name)
{
    return N(std::move(name), 10, 6);
}

// Months and other small counts, 0 to 99.
inline std::string twoDigits(int n)
{
    return {char('0' + n / 10 % 10), char('0' + n % 10)};
}

// A monthly family: prefix + "01" .. "12" + suffix, each like `model`.
inline void addMonthly(FieldList &fields, const std::string &prefix, const FieldDef &model,
                       const std::string &suffix = {})
{
    for (int month = 1; month <= 12; ++month) {
        FieldDef f = model;
        f.name = prefix + twoDigits(month) + suffix;
        fields.push_back(std::move(f));
    }
}

// A numbered family: prefix + "1" .. "n", each like `model`.
inline void addNumbered(FieldList &fields, const std::string &prefix, int first, int last,
                        const FieldDef &model)
{
    for (int i = first; i <= last; ++i) {
        FieldDef f = model;
        f.name = prefix + std::to_string(i);
        fields.push_back(std::move(f));
    }
}

inline void add(FieldList &fields, std::initializer_list<FieldDef> more)
{
    fields.insert(fields.end(), more.begin(), more.end());
}

} // namespace zv::catalog_build
