#pragma once

#include "foundation/nml/meta_object.h"
#include "script/binder/script_type.h"

/// A value that a unit copies into the instance's member of the same name.
struct nScriptParm {
    void SetInteger(int number) { value = number; }
    void SetReal(float number) { value = number; }
    /// Null leaves the parameter without a value.
    void SetString(const char* text) { value = text ? Value(nString(text)) : Value(); }

    using Value = std::variant<std::monostate, int, float, nString>;

    nString name;
    Value value;
};

/// Attaches an instance of a script class to an engine object, and sends it that object's events.
///
/// Every event method gets the object as its first argument. A closed unit, or one whose master is disabled or gone,
/// sends nothing. An event may close the unit or delete its owner; see `nEventScope`.
class nScriptUnit : public nMetaObject {
public:
    /// The master is not touched until the unit opens, so it may still be under construction.
    explicit nScriptUnit(nScriptMaster& master) : master(master) {}
    nScriptUnit(const nScriptUnit&) = delete;
    nScriptUnit& operator=(const nScriptUnit&) = delete;
    ~nScriptUnit() override { nScriptUnit::CloseScriptUnit(); }

    nScriptMaster& GetMaster() const { return master; }

    void SetInterfaceObject(nWeakTarget* owner, SqSafePtrType owner_kind);
    SqSafePtr GetInterfaceObject() const { return {object, kind}; }

    /// The result is valid until the next parameter is added.
    nScriptParm& AddParameter(const char* id) { return AddParameter(nScriptParm{id, {}}); }
    nScriptParm& AddParameter(nScriptParm parameter) { return parameters.emplace_back(std::move(parameter)); }

    /// Runs the script file, instantiates the class and copies the parameters in. False when the file or the class is
    /// missing or the constructor fails. A unit that lacks a script or a class name gives true, and stays closed.
    virtual bool OpenScriptUnit();
    virtual void CloseScriptUnit();
    bool IsOpen() const { return !instance.IsNull(); }
    /// Null while the unit is closed.
    const SquirrelObject& GetInstance() const { return instance; }

    /// Keeps the instance's member `name` in `out`; false, and null, when there is none.
    bool GrabObject(const char* name, SquirrelObject& out) const;

    /// Calls the instance's method `event`. False when it has none, or the call did not run to its end.
    /// The arguments are any that the binder can return.
    template <typename... Arguments>
    bool Send(const char* event, const Arguments&... arguments)
    {
        return SetupFunctionCall(event) && FinishCall(arguments...);
    }

    /// The same for a method that `GrabObject` has looked up.
    template <typename... Arguments>
    bool Send(const SquirrelObject& method, const Arguments&... arguments)
    {
        return SetupFunctionCall(nullptr, &method) && FinishCall(arguments...);
    }

    /// The two halves of `Send`: when the first gives true, push the further arguments and call the second.
    bool SetupFunctionCall(const char* event, const SquirrelObject* method = nullptr);
    bool DoFunctionCall(int argument_count);

    /// Adds to the parameters that the unit has already.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    /// Null for a unit with no script, class or parameters.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    nString script; ///< The file's path.
    nString class_name;
    std::vector<nScriptParm> parameters;

private:
    template <typename... Arguments>
    bool FinishCall(const Arguments&... arguments)
    {
        (PushValue(master.GetVM(), arguments), ...);
        return DoFunctionCall(sizeof...(Arguments));
    }

    bool PushMember(const char* name) const;
    void CopyParameters(SQVM* vm) const;

    nScriptMaster& master;
    ntWeakRef<nWeakTarget> object;
    SqSafePtrType kind = SqSafePtrType::Undefined;
    SquirrelObject instance;
};
