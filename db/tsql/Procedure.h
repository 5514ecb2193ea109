#pragma once

// The procedural part of the T-SQL subset: batches, procedures and scalar functions parsed into a tree of
// control statements whose expressions and data statements are Ast.h statements for the translator.

#include "db/Error.h"
#include "db/Value.h"
#include "db/tsql/Ast.h"
#include "db/tsql/Translator.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace db::tsql {

// An error that knows the line of its batch or procedure where it happened (from 1), and the procedure.
class ScriptError : public db::Error
{
public:
    ScriptError(const QString &message, const QString &statement, int line)
        : db::Error(message, statement), line_(line)
    {
    }
    ScriptError(const db::Error &error, int line, const QString &procedure)
        : db::Error(error.message(), error.statement(), error.number(), error.severity(), error.state()),
          line_(line), procedure_(procedure)
    {
    }
    int line() const { return line_; }
    // Empty outside a procedure or function.
    const QString &procedure() const { return procedure_; }

private:
    int line_;
    QString procedure_;
};

enum class NodeKind {
    Block,        // children, in order
    Statement,    // statement: a data or schema statement for the translator
    SelectAssign, // statement: SELECT of the assigned values; targets: the variables
    Declare,      // declared: the variables
    Set,          // statement: SELECT of the value; targets: the variable
    If,           // statement: SELECT of the condition as 1/0; children: then [, else]
    While,        // statement: the condition; children: body
    Break,
    Continue,
    Return,       // statement (when hasStatement): the value
    TryCatch,     // children: try block, catch block
    Raiserror,    // statement: SELECT message, severity, state, arguments...; targets: LOG for WITH LOG
    Throw,        // statement: SELECT number, message, state; without: rethrow the caught error
    Exec,         // object: the procedure; arguments; returnVariable; statement: the argument values
    BeginTran,    // BEGIN TRAN [name]: targets holds the name
    CommitTran,   // COMMIT TRAN
    RollbackTran, // ROLLBACK TRAN [name]: targets holds a savepoint's or the transaction's name
    SaveTran,     // SAVE TRAN name: targets holds the name
    SetOption,    // SET NOCOUNT / XACT_ABORT: targets holds the option's name and ON or OFF
    DeclareTable  // DECLARE @t TABLE (...): declared holds @t; statement: CREATE TABLE of its columns
};

struct ExecArgument
{
    QString parameter;  // '@name' of a named argument; empty for a positional one
    int valueItem = -1; // the item of the Exec node's SELECT holding the value; -1 for none
    QString variable;   // the variable passed OUTPUT
    bool output = false;
    bool useDefault = false; // DEFAULT
};

struct Declaration
{
    QString name; // '@name'
    TypeName type;
};

struct Translated
{
    Translation translation;
    quint64 catalogVersion = 0;
};

struct Node
{
    NodeKind kind = NodeKind::Block;
    int line = 1;
    QString source; // the statement's text, quoted in errors
    Statement statement;
    bool hasStatement = false;
    std::vector<QString> targets;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<Declaration> declared;
    ObjectName object;
    std::vector<ExecArgument> arguments;
    QString returnVariable;
    std::optional<Translated> translated; // filled at the first run, redone when the catalog changes
};
using NodePtr = std::unique_ptr<Node>;

struct RoutineParameter
{
    QString name; // '@name'
    TypeName type;
    bool output = false;
    bool hasDefault = false;
    NodePtr defaultValue; // a Set node computing the default
};

enum class RoutineKind { Script, Procedure, Function };

struct Routine
{
    RoutineKind kind = RoutineKind::Script;
    ObjectName name;  // procedures and functions
    QString database; // the database the body runs in: empty for the main one, else a sibling's name
    std::vector<RoutineParameter> parameters;
    TypeName returns; // functions
    NodePtr body;
    // The declared type of every variable and parameter, by lowercase name, for the translator.
    VariableTypes variableTypes;
    // A script made only of statements the translator runs as they are.
    bool plain = true;
};

// What one batch asks for.
struct ParsedBatch
{
    enum class Kind { Script, Define, Drop } kind = Kind::Script;
    std::shared_ptr<Routine> routine; // Script and Define
    bool replace = false;             // Define: ALTER or CREATE OR ALTER
    bool mustExist = false;           // Define: ALTER; Drop: without IF EXISTS
    RoutineKind dropKind = RoutineKind::Procedure;
    std::vector<ObjectName> dropped;
};

// Parses one batch (the text between GO lines). `database` is the active database (empty: the main one);
// object names without a database resolve to it. Errors are ScriptErrors with the line in the batch.
ParsedBatch parseBatch(const QString &text, const QString &database, const DatabaseNames &names);

// True when the view reads another database than its own (SQLite keeps such a view per connection).
bool readsOtherDatabase(const CreateView &view, const QString &database, const DatabaseNames &names);

// A batch that is one EXEC statement with named arguments, as a tool sends it: each argument a constant or
// a variable passed OUTPUT (not declared in the batch).
struct ExecCall
{
    struct Argument
    {
        QString parameter;
        Value constant;
        QString outputVariable; // empty for a constant
    };
    QString procedure;
    QString returnVariable; // EXEC @r = ...
    std::vector<Argument> arguments;
};
std::optional<ExecCall> parseExecCall(const QString &text);

} // namespace db::tsql
