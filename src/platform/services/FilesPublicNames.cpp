#include "platform/services/FilesPublicNames.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"
#include "platform/services/Files.h"
#include "platform/services/Launch.h"
#include "platform/services/Registry.h"
#include "platform/services/TempFiles.h"

namespace zv {

namespace {

const Value &arg(const Args &args, size_t i)
{
    static const Value kNil;
    return i < args.size() ? args[i] : kNil;
}

// A text argument; anything else (NIL included) reads as "".
std::string textArgument(const Args &args, size_t i)
{
    const Value &v = arg(args, i);
    return v.isText() ? v.asText() : std::string();
}

std::vector<std::string> texts(const Args &args, size_t i)
{
    std::vector<std::string> out;
    const Value &v = arg(args, i);
    if (v.isArray()) {
        for (const Value &e : v.asArray())
            if (e.isText())
                out.push_back(e.asText());
    } else if (v.isText()) {
        out.push_back(v.asText());
    }
    return out;
}

Value textArray(const std::vector<std::string> &items)
{
    Array out;
    out.reserve(items.size());
    for (const auto &s : items)
        out.emplace_back(s);
    return Value(std::move(out));
}

class PlikObject : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<PlikObject>("PLIK")
                .method("wczytaj", std::function<Value(PlikObject &, const Args &)>(
                                       [](PlikObject &, const Args &args) -> Value {
                                           auto contents = PLIK().wczytaj(textArgument(args, 0));
                                           return contents ? Value(*contents) : Value();
                                       }))
                .method("zapiszPlik", std::function<Value(PlikObject &, const Args &)>(
                                          [](PlikObject &, const Args &args) -> Value {
                                              return PLIK::zapiszPlik(textArgument(args, 0),
                                                                      textArgument(args, 1));
                                          }))
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

class KontrolerClassSide : public Object {
public:
    static const ClassInfo &info()
    {
        static const ClassInfo k =
            ClassBuilder<KontrolerClassSide>("KONTROLERPLIKOWTYMCZASOWYCH")
                .method("ilosc", std::function<Value(KontrolerClassSide &, const Args &)>(
                                     [](KontrolerClassSide &, const Args &) -> Value {
                                         return KONTROLERPLIKOWTYMCZASOWYCH().ilosc();
                                     }))
                .build();
        return k;
    }
    const ClassInfo &classInfo() const override { return info(); }
};

} // namespace

void registerFilesPublicNames(PublicNames &names)
{
    names.addFunction("COPYFILE", [](const Args &a) -> Value {
        const bool overwrite = arg(a, 2).isLogical() ? arg(a, 2).asLogical() : true;
        return COPYFILE(textArgument(a, 0), textArgument(a, 1), overwrite);
    });
    names.addFunction("REMOVEDIR",
                      [](const Args &a) -> Value { return REMOVEDIR(textArgument(a, 0), texts(a, 1)); });
    names.addFunction("GETFILESRECURSIVE", [](const Args &a) -> Value {
        return textArray(GETFILESRECURSIVE(textArgument(a, 0)));
    });
    names.addFunction("COUNTFILESINDIR", [](const Args &a) -> Value {
        return COUNTFILESINDIR(textArgument(a, 0), texts(a, 1));
    });
    names.addFunction("GETNEWESTDATEANDTIMEOFFILEINDIR", [](const Args &a) -> Value {
        const NewestFileTime newest = GETNEWESTDATEANDTIMEOFFILEINDIR(textArgument(a, 0));
        return Value(Array{Value(newest.date), Value(newest.time)});
    });
    names.addFunction("EXTENSION", [](const Args &a) -> Value { return EXTENSION(textArgument(a, 0)); });
    names.addFunction("ISEXTENSION", [](const Args &a) -> Value {
        return ISEXTENSION(textArgument(a, 0), textArgument(a, 1));
    });
    names.addFunction("FILENAME", [](const Args &a) -> Value { return FILENAME(textArgument(a, 0)); });
    names.addFunction("FILENAMEWITHOUTEXTENSION",
                      [](const Args &a) -> Value { return FILENAMEWITHOUTEXTENSION(textArgument(a, 0)); });
    names.addFunction("PATH", [](const Args &a) -> Value { return PATH(textArgument(a, 0)); });
    names.addFunction("NORMALIZEDIR",
                      [](const Args &a) -> Value { return NORMALIZEDIR(textArgument(a, 0)); });
    names.addFunction("SAFEPATH", [](const Args &a) -> Value { return SAFEPATH(textArgument(a, 0)); });
    names.addFunction("CURDIREX", [](const Args &) -> Value { return CURDIREX(); });
    names.addFunction("GETTEMPFOLDER", [](const Args &) -> Value { return GETTEMPFOLDER(); });
    names.addFunction("GETTEMPFILENAME", [](const Args &) -> Value { return GETTEMPFILENAME(); });
    names.addFunction("QUERYREGISTRY", [](const Args &a) -> Value {
        const Value &root = arg(a, 0);
        const uint32_t rootKey = root.isNumber() ? static_cast<uint32_t>(root.asNumber().toInteger()) : 0;
        return QUERYREGISTRY(rootKey, textArgument(a, 1), textArgument(a, 2));
    });
    names.addFunction("URUCHOM", [](const Args &a) -> Value { return URUCHOM(textArgument(a, 0)); });

    names.addClass<PlikObject>("PLIK", std::make_shared<PlikObject>());
    names.addClass(
        "KONTROLERPLIKOWTYMCZASOWYCH",
        [](const Args &) -> ObjectRef { return std::make_shared<KontrolerClassSide>(); },
        std::make_shared<KontrolerClassSide>());
}

} // namespace zv
