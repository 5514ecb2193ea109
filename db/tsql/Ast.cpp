#include "db/tsql/Ast.h"
#include "db/tsql/Tokenizer.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace db::tsql {

namespace {

// Off under the address sanitizer, to let it see every node's own lifetime: GCC tells it by
// __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool poolNodes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool poolNodes = false;
#else
constexpr bool poolNodes = true;
#endif
#else
constexpr bool poolNodes = true;
#endif

// Freed memory of one size (nodes, operand room, arena blocks) that this thread keeps for the next tree, up
// to a bound.
class NodePool
{
public:
    explicit NodePool(std::size_t limit = 4096) : limit_(limit) {}
    ~NodePool()
    {
        while (free_) {
            FreeNode *next = free_->next;
            ::operator delete(free_);
            free_ = next;
        }
        count_ = limit_; // what is freed after this goes straight back
    }
    void *take()
    {
        FreeNode *node = free_;
        if (node) {
            free_ = node->next;
            --count_;
        }
        return node;
    }
    bool keep(void *memory)
    {
        if (count_ >= limit_)
            return false;
        auto *node = static_cast<FreeNode *>(memory);
        node->next = free_;
        free_ = node;
        ++count_;
        return true;
    }

private:
    struct FreeNode
    {
        FreeNode *next;
    };
    std::size_t limit_;
    FreeNode *free_ = nullptr;
    std::size_t count_ = 0;
};

thread_local NodePool exprPool;
thread_local NodePool operandPairPool; // the room of two operands, what most nodes with operands take

constexpr std::size_t pairSize = 2 * sizeof(ExprPtr);

void *newOperandRoom(std::size_t size)
{
    if (poolNodes && size == pairSize)
        if (void *room = operandPairPool.take())
            return room;
    return ::operator new(size);
}

thread_local NodePool ownNamesPool; // the room of a node's own two names
constexpr std::size_t ownNamesSize = 2 * sizeof(QString);

void deleteOperandRoom(void *room, std::size_t size)
{
    if (poolNodes && size == pairSize && operandPairPool.keep(room))
        return;
    ::operator delete(room);
}

// The block of the last arena this thread ended, kept for its next one: most trees need one block only, and a
// block is too large for the allocator to hand out cheaply.
thread_local NodePool spareBlock(1);

// Whether `name` is one of `words`: a size compared inline, the characters only for a word of that size.
bool isOneOf(QStringView name, std::initializer_list<QStringView> words)
{
    return std::find(words.begin(), words.end(), name) != words.end();
}

bool isCharacterType(QStringView name)
{
    return isOneOf(name, {u"char", u"varchar", u"nchar", u"nvarchar", u"binary", u"varbinary"});
}

bool isDecimalName(QStringView name)
{
    return isOneOf(name, {u"decimal", u"numeric", u"dec"});
}

// The characters of `text` at `to`; returns the next place.
char16_t *copyText(char16_t *to, QStringView text)
{
    return std::copy_n(text.utf16(), text.size(), to);
}

// `n` in decimal digits at `to`, as QString::number() writes it; returns the next place.
char16_t *writeNumber(char16_t *to, int n)
{
    if (n < 0)
        *to++ = u'-';
    const unsigned value = n < 0 ? 0u - unsigned(n) : unsigned(n);
    int digits = 1;
    for (unsigned rest = value / 10; rest; rest /= 10)
        ++digits;
    unsigned rest = value;
    for (int i = digits - 1; i >= 0; --i, rest /= 10)
        to[i] = char16_t(u'0' + rest % 10);
    return to + digits;
}

} // namespace

void *Expr::operator new(std::size_t size)
{
    if (poolNodes && size == sizeof(Expr))
        if (void *node = exprPool.take())
            return node;
    return ::operator new(size);
}

void Expr::operator delete(void *node, std::size_t size) noexcept
{
    if (poolNodes && size == sizeof(Expr) && exprPool.keep(node))
        return;
    ::operator delete(node);
}

ExprArena::~ExprArena()
{
    std::byte *nodesEnd = next_;
    for (Block *block = newest_; block;) {
        for (std::byte *memory = block->bytes(); memory != nodesEnd; memory += sizeof(Expr)) {
            Expr *node = std::launder(reinterpret_cast<Expr *>(memory));
            if (node->ownsMemory())
                node->~Expr(); // its children are ours too
        }
        Block *older = block->older;
        if (block->size != blockBytes || !spareBlock.keep(block)) // only blocks of the usual size are kept
            ::operator delete(block);
        block = older;
        if (block)
            nodesEnd = block->nodesEnd;
    }
}

ExprArena::Block *ExprArena::allocateBlock(std::size_t bytes, Block *older)
{
    void *memory = bytes == blockBytes ? spareBlock.take() : nullptr;
    auto *block = static_cast<Block *>(memory ? memory : ::operator new(sizeof(Block) + bytes));
    block->older = older;
    block->nodesEnd = block->bytes(); // no nodes yet
    block->size = bytes;
    return block;
}

bool ExprArena::newBlock()
{
    if (!poolNodes)
        return false;
    if (newest_)
        newest_->nodesEnd = next_;
    newest_ = allocateBlock(blockBytes, newest_);
    next_ = newest_->bytes();
    roomStart_ = next_ + blockBytes;
    return true;
}

void *ExprArena::allocateSlowly(std::size_t size)
{
    if (!poolNodes) // under the sanitizer
        return nullptr;
    if (size > blockBytes / 4 && newest_) { // a block of its own behind the newest, which stays in use
        newest_->older = allocateBlock(size, newest_->older);
        return newest_->older->bytes();
    }
    newBlock();
    return allocate(size);
}

ExprList::~ExprList()
{
    std::destroy_n(data_, size_);
    if (data_ && !inArena_)
        deleteOperandRoom(data_, capacity_ * sizeof(ExprPtr));
}

void ExprList::grow(std::size_t capacity, ExprArena *arena)
{
    void *room = arena ? arena->allocate(capacity * sizeof(ExprPtr)) : nullptr;
    const bool inArena = room != nullptr;
    if (!room)
        room = newOperandRoom(capacity * sizeof(ExprPtr));
    auto *bigger = static_cast<ExprPtr *>(room);
    std::uninitialized_move_n(data_, size_, bigger);
    std::destroy_n(data_, size_);
    if (data_ && !inArena_)
        deleteOperandRoom(data_, capacity_ * sizeof(ExprPtr));
    data_ = bigger;
    capacity_ = std::uint32_t(capacity);
    inArena_ = inArena;
}

void Expr::setPartsOnHeap(std::span<QString> names)
{
    if (poolNodes && !names.empty() && names.size() <= 2 && !ownNames_) {
        void *room = ownNamesPool.take();
        ownNames_ = static_cast<QString *>(room ? room : ::operator new(ownNamesSize));
        ::new (ownNames_) QString(std::move(names[0]));
        ::new (ownNames_ + 1) QString(names.size() > 1 ? std::move(names[1]) : QString());
        viewNames(parts, ownNames_, qsizetype(names.size()));
        return;
    }
    parts = QStringList(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

QString TypeName::normalized(bool castDefaults) const
{
    if (!isCharacterType(name) && !isDecimalName(name))
        return name; // int, money, float(n), datetime2(n) ... keep only the name
    QString text(normalizedSizeBound(), Qt::Uninitialized);
    text.truncate(writeNormalized(reinterpret_cast<char16_t *>(text.data()), castDefaults));
    return text;
}

qsizetype TypeName::writeNormalized(char16_t *to, bool castDefaults) const
{
    char16_t *at = to;
    if (isCharacterType(name)) {
        at = copyText(at, name);
        if (max)
            return copyText(at, u"(max)") - to;
        *at++ = u'(';
        at = writeNumber(at, length >= 0 ? length : (castDefaults ? 30 : 1));
        *at++ = u')';
    } else if (isDecimalName(name)) {
        at = copyText(at, name == u"dec" ? QStringView(u"decimal") : QStringView(name));
        *at++ = u'(';
        at = writeNumber(at, precision >= 0 ? precision : 18);
        *at++ = u',';
        at = writeNumber(at, scale >= 0 ? scale : 0);
        *at++ = u')';
    } else {
        at = copyText(at, name);
    }
    return at - to;
}

bool TypeName::isText() const
{
    return isOneOf(name, {u"char", u"varchar", u"nchar", u"nvarchar", u"text", u"ntext"});
}

bool TypeName::isExactNumeric() const
{
    return isOneOf(name, {u"decimal", u"numeric", u"dec", u"money", u"smallmoney"});
}

bool TypeName::isDate() const
{
    return isOneOf(name, {u"date", u"datetime", u"smalldatetime", u"datetime2"});
}

void Expr::releaseOwnNames()
{
    std::destroy_n(ownNames_, 2);
    if (!ownNamesPool.keep(ownNames_))
        ::operator delete(ownNames_);
}

} // namespace db::tsql
