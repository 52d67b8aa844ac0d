#include "Expression.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ExpressionValues.h"
#include "CellReference.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

thread_local int GNesting = 0;
thread_local int GPeak = 0;

using TNestingGuard = TExpressionNesting;

enum TCharClass { ccNone, ccParenthesis, ccDelimiter, ccBracket, ccOperation, ccNumeric, ccString };

TCharClass ClassOf(unsigned char c, bool first) {
    switch (c) {
        case '(': case ')': return ccParenthesis;
        case ',': return ccDelimiter;
        case '[': case ']': return ccBracket;
        case '+': case '-': case '*': case '/': case '^': case '!': return ccOperation;
        case '.': return ccNumeric;
        case '_': return ccString;
        case '$': case '#': case '@': return first ? ccNone : ccString;
        default: break;
    }
    if (c >= '0' && c <= '9') return ccNumeric;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ccString;
    return ccNone;
}

// A double-byte character of the ANSI code page is read as one character, so that its
// trail byte is never taken for a bracket or an operator.
int CharLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x81 || c > 0xFE || i + 1 >= s.size()) return 1;
    const unsigned char t = static_cast<unsigned char>(s[i + 1]);
    return t >= 0x40 && t <= 0xFE && t != 0x7F ? 2 : 1;
}

bool IsOpen(const TExpToken* t) { return t->GetTokenType() == ttParenthesis && t->GetText() == "("; }
bool IsClose(const TExpToken* t) { return t->GetTokenType() == ttParenthesis && t->GetText() == ")"; }

[[noreturn]] void Fail(const char* Message) { throw Exception(Message); }

// A node of one token stands for a value; a bracket or a comma there was left over by a
// formula that is not whole ("1+(", ")", "(,)"), and its 0 would be a guess.
void CheckLoneToken(const TExpToken* T) {
    if (IsClose(T)) Fail("Compile error: parenthesis mismatch.");
    if (IsOpen(T) || T->GetTokenType() == ttParamDelimitor) Fail("Compile error: syntax fault.");
}

}  // namespace

TExpressionNesting::TExpressionNesting(const char* Message, int Weight) : FWeight(Weight) {
    if (GNesting + Weight > MaxExpressionNesting) throw Exception(Message);
    GNesting += Weight;
    if (GNesting > GPeak) GPeak = GNesting;
}

TExpressionNesting::~TExpressionNesting() { GNesting -= FWeight; }

TExpressionLevel::TExpressionLevel(int Level) : FSaved(GNesting) { GNesting = Level; }

TExpressionLevel::~TExpressionLevel() { GNesting = FSaved; }

bool InsideBrackets(std::string_view Text, bool Inside) {
    for (size_t i = 0; i < Text.size(); i += static_cast<size_t>(CharLength(Text, i)))
        if ((Text[i] == '[' || Text[i] == ']') && CharLength(Text, i) == 1) Inside = !Inside;
    return Inside;
}

WideString RefusedCharacterMessage(std::string_view Character, Int64 Position) {
    return u"Parse error: illegal character \"" + AnsiToWide(Character) + u"\" at position " + IntToStr(Position) +
           u".";
}

Int64 RefusedCharacter(std::string_view Text, AnsiString& Character) {
    TExpParser parser;
    parser.SetExpression(Text);
    try {
        for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) {
        }
    } catch (const Exception&) {
        const AnsiString& s = parser.GetExpression();
        const size_t i = static_cast<size_t>(parser.GetPosition() - 1);
        Character = s.substr(i, static_cast<size_t>(CharLength(s, i)));
        return parser.GetPosition();
    }
    return 0;
}

int ExpressionNesting() { return GNesting; }
int ExpressionNestingPeak() { return GPeak; }
void ResetExpressionNestingPeak() { GPeak = GNesting; }

// --- Parser ---------------------------------------------------------------------------

TExpParser::~TExpParser() = default;

void TExpParser::SetExpression(std::string_view Value) { FExpression = Trim(Value); }

TExpToken* TExpParser::GetToken(int Index) {
    if (Index < 0 || Index >= TokenCount()) return nullptr;
    return &FTokens[Index];
}

void TExpParser::Clear() { FTokens.clear(); }

TExpToken* TExpParser::ReadFirstToken() {
    Clear();
    FPos = 1;
    return ReadNextToken();
}

TExpToken* TExpParser::ReadNextToken() {
    const AnsiString& s = FExpression;
    size_t i = FPos - 1;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) {
        FPos = static_cast<int>(i) + 1;
        return nullptr;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const TCharClass t = CharLength(s, i) == 2 ? ccNone : ClassOf(c, true);
    if (t == ccNone) {
        FPos = static_cast<int>(i) + 1;
        throw Exception(RefusedCharacterMessage(s.substr(i, CharLength(s, i)), static_cast<Int64>(i) + 1));
    }
    if (t == ccParenthesis || t == ccOperation) {
        FPos = static_cast<int>(i) + 2;
        FTokens.emplace_back(AnsiString(1, static_cast<char>(c)),
                             t == ccParenthesis ? ttParenthesis : ttOperation);
        return &FTokens.back();
    }

    AnsiString text = t == ccBracket ? AnsiString() : AnsiString(1, static_cast<char>(c));
    ++i;
    bool exponent = false;
    while (i < s.size()) {
        const int len = CharLength(s, i);
        const char ch = s[i];
        const TCharClass n = len == 2 ? ccNone : ClassOf(static_cast<unsigned char>(ch), false);
        bool more = (n == t && t != ccBracket) || (t == ccBracket && n != ccBracket) ||
                    (t == ccString && n == ccNumeric);
        if (!more && t == ccNumeric) {
            if ((ch == 'E' || ch == 'e') && !exponent) {
                exponent = true;
                more = true;
            } else if ((ch == '-' || ch == '+') && exponent && (text.back() == 'E' || text.back() == 'e')) {
                // The exponent's sign, right after the "E" only: "1E-3-1" is 1E-3 less 1.
                more = true;
            }
        }
        if (!more) {
            if (t == ccBracket && n == ccBracket) ++i;  // the closing bracket is consumed
            break;
        }
        text.append(s, i, len);
        i += len;
    }
    FPos = static_cast<int>(i) + 1;
    TTokenType type = t == ccNumeric ? ttNumeric
                      : t == ccString ? ttString
                      : t == ccDelimiter ? ttParamDelimitor
                                         : ttVariable;
    FTokens.emplace_back(std::move(text), type);
    return &FTokens.back();
}

// --- Tree -----------------------------------------------------------------------------

struct TExpNode::TTokenTable {
    std::vector<TExpToken*> Tokens;
    std::vector<int> Match;  // the partner of a paired parenthesis, -1 otherwise
    // For an operator met by a node's scan: the previous operator of the same rank outside
    // parentheses in that node, -1 when none.
    std::vector<int> PrevSameRank;

    // The nodes below the root live in chunks of the table and go with it, in one loop
    // however deep the tree is.
    static constexpr size_t ChunkNodes = 32;
    std::vector<TExpNode*> Chunks;
    size_t Count = 0;

    TTokenTable() = default;
    TTokenTable(const TTokenTable&) = delete;
    TTokenTable& operator=(const TTokenTable&) = delete;
    ~TTokenTable() {
        for (size_t i = Count; i-- > 0;) Chunks[i / ChunkNodes][i % ChunkNodes].~TExpNode();
        for (TExpNode* c : Chunks) std::allocator<TExpNode>().deallocate(c, ChunkNodes);
    }

    void* Allocate() {
        if (Count == Chunks.size() * ChunkNodes) {
            Chunks.reserve(Chunks.size() + 1);
            Chunks.push_back(std::allocator<TExpNode>().allocate(ChunkNodes));
        }
        return &Chunks[Count / ChunkNodes][Count % ChunkNodes];
    }
};

TExpNode::TExpNode(TExpOwner* AOwner, TExpNode* AParent, std::vector<TExpToken*> ATokens)
    : FOwner(AOwner),
      FParent(AParent),
      FOwnTable(std::make_unique<TTokenTable>()),
      FTable(FOwnTable.get()),
      FLo(0),
      FHi(static_cast<int>(ATokens.size())),
      FLevel(AParent ? AParent->FLevel + 1 : 0) {
    FTable->Tokens = std::move(ATokens);
    const std::vector<TExpToken*>& t = FTable->Tokens;
    // A ")" pairs with the latest unpaired "(", which is where the depth counted from that
    // "(" first returns to zero.
    FTable->Match.assign(t.size(), -1);
    FTable->PrevSameRank.assign(t.size(), -1);
    std::vector<int> open;
    for (int i = 0; i < FHi; ++i) {
        if (IsOpen(t[i])) {
            open.push_back(i);
        } else if (IsClose(t[i]) && !open.empty()) {
            FTable->Match[open.back()] = i;
            FTable->Match[i] = open.back();
            open.pop_back();
        }
    }
    if (FHi == 1) FToken = t[0];
}

TExpNode::TExpNode(TExpNode* AParent, int ALo, int AHi)
    : FOwner(AParent->FOwner),
      FParent(AParent),
      FTable(AParent->FTable),
      FLo(ALo),
      FHi(AHi),
      FLevel(AParent->FLevel + 1) {
    if (AHi - ALo == 1) FToken = At(ALo);
}

TExpNode::~TExpNode() = default;

TExpToken* TExpNode::At(int Absolute) const { return FTable->Tokens[Absolute]; }

TExpNode* TExpNode::GetChildren(int Index) const {
    if (Index < 0 || Index >= ChildCount()) return nullptr;
    return FChildren[Index];
}

TExpToken* TExpNode::GetToken(int Index) const {
    if (Index < 0 || Index >= TokenCount()) return nullptr;
    return At(FLo + Index);
}

void TExpNode::AddChild(int ALo, int AHi) {
    if (FChildren.empty()) FChildren.reserve(2);
    TExpNode* child = new (FTable->Allocate()) TExpNode(this, ALo, AHi);
    ++FTable->Count;
    FChildren.push_back(child);
}

void TExpNode::Build() {
    TNestingGuard guard("Compile error: expression nested too deeply.");
    // Splitting goes down the left children in a loop; the right children are built
    // afterwards, deepest first, which is the order a recursive build takes.
    TExpNode* n = this;
    for (;;) {
        if (n->TokenCount() == 1) CheckLoneToken(n->FToken);
        if (n->TokenCount() < 2) break;
        n->RemoveSorroundingParenthesis();
        // "()" stands for no value: a 0 there would be a guess.
        if (n->TokenCount() == 0) Fail("Compile error: syntax fault.");
        if (n->TokenCount() == 1) CheckLoneToken(n->FToken);
        if (n->TokenCount() < 2) break;
        int index = n->FindLSOTI();
        if (index < 0) {
            if (!n->ParseFunction() && !n->ParseVariable()) Fail("Compile error: syntax fault.");
            break;
        }
        n->Split(index);
        n = n->FChildren.front();
    }
    while (n != this) {
        n = n->FParent;
        if (n->FChildren.size() > 1) n->FChildren[1]->Build();
    }
}

void TExpNode::RemoveSorroundingParenthesis() {
    const std::vector<int>& match = FTable->Match;
    const int lo = FLo;
    while (FHi - FLo >= 2 && IsOpen(At(FLo)) && IsClose(At(FHi - 1)) &&
           (match[FLo] < 0 || match[FLo] >= FHi - 1)) {
        ++FLo;
        --FHi;
    }
    if (FLo == lo) return;
    FToken = FHi - FLo == 1 ? At(FLo) : nullptr;
    FSplitHint = -1;
}

int TExpNode::FindLSOTI() {
    if (FSplitHint >= 0) return (FFound = FSplitHint) - FLo;
    static const char Ranks[] = "+-*/^!";
    const std::vector<int>& match = FTable->Match;
    std::vector<int>& prev = FTable->PrevSameRank;
    int last[6] = {-1, -1, -1, -1, -1, -1};
    int bestRank = 6;
    // Only the tokens outside parentheses opened within the node can split it, so a
    // closed group is passed over in one step.
    for (int i = FLo; i < FHi; ++i) {
        const TExpToken* t = At(i);
        if (IsOpen(t)) {
            if (match[i] < 0 || match[i] >= FHi) break;  // the rest lies inside
            i = match[i];
        } else if (IsClose(t)) {
            Fail("Compile error: parenthesis mismatch.");
        } else if (t->GetTokenType() == ttOperation) {
            int rank = static_cast<int>(std::strchr(Ranks, t->GetText()[0]) - Ranks);
            prev[i] = last[rank];
            last[rank] = i;  // equal ranks: the rightmost splits
            if (rank < bestRank) bestRank = rank;
        }
    }
    FFound = bestRank < 6 ? last[bestRank] : -1;
    return FFound < 0 ? -1 : FFound - FLo;
}

void TExpNode::SplitToChildren(int Index) {
    Split(Index);
    for (auto& child : FChildren) child->Build();
}

void TExpNode::Split(int Index) {
    const int op = FLo + Index;
    // Only a sign stands without a left operand ("-5", "+5"); "*3" or "1+*2" lacks one.
    if (op == FLo && std::strchr("*/^", At(op)->GetText()[0])) Fail("Calculate error: syntax tree fault.");
    AddChild(FLo, op);
    if (op + 1 < FHi) AddChild(op + 1, FHi);
    // The left child holds the remaining operators of this rank, if any, and splits at the
    // last of them.
    if (op == FFound) FChildren.front()->FSplitHint = FTable->PrevSameRank[op];
    FSplitHint = -1;
    FLo = op;
    FHi = op + 1;
    FToken = At(op);
}

bool TExpNode::ParseFunction() {
    // "PI()" is a call without arguments.
    if (TokenCount() < 3 || At(FLo)->GetTokenType() != ttString ||
        At(FLo + 1)->GetTokenType() != ttParenthesis ||
        At(FHi - 1)->GetTokenType() != ttParenthesis)
        return false;
    const std::vector<int>& match = FTable->Match;
    const int end = FHi - 1;
    int start = FLo + 2;
    for (int i = start; i < end; ++i) {
        const TExpToken* t = At(i);
        if (IsOpen(t)) {
            if (match[i] < 0 || match[i] >= end) break;  // no delimiter beyond is at depth 0
            i = match[i];
        } else if (IsClose(t)) {
            Fail("Function parse error.");
        } else if (t->GetTokenType() == ttParamDelimitor) {
            AddChild(start, i);
            start = i + 1;
        }
    }
    if (start < end) AddChild(start, end);  // a trailing delimiter adds no argument
    FToken = At(FLo);
    FHi = FLo + 1;
    for (auto& child : FChildren) child->Build();
    return true;
}

bool TExpNode::ParseVariable() { return At(FLo)->GetTokenType() == ttVariable; }

bool TExpNode::IsOperation() const {
    return FToken && TokenCount() == 1 && FToken->GetTokenType() == ttOperation;
}

void TExpNode::Calculate(Variant& Value) {
    TNestingGuard guard("Calculate error: expression nested too deeply.");
    if (!FToken || TokenCount() != 1) {
        Value = IntValue(0);
        return;
    }
    switch (FToken->GetTokenType()) {
        case ttNumeric: {
            double v;
            int code;
            Val(FToken->GetText(), v, code);
            Value = code == 0 ? FloatValue(v) : IntValue(0);
            return;
        }
        case ttString: Evaluate(Value); return;
        case ttVariable: Variable(Value); return;
        case ttOperation: break;
        default: Value = IntValue(0); return;
    }
    // Operators down the left children are taken in a loop: every operand count is checked
    // on the way down, then the values are combined on the way up, left operand first.
    TExpNode* n = this;
    for (; n->IsOperation(); n = n->FChildren.front()) {
        const size_t need = n->FToken->GetText()[0] == '!' ? 1 : 2;
        if (n->FChildren.size() != need) Fail("Calculate error: syntax tree fault.");
    }
    Variant result;
    n->Calculate(result);
    while (n != this) {
        n = n->FParent;
        Variant right;
        if (n->FChildren.size() > 1) n->FChildren[1]->Calculate(right);
        CalculateOperator(n->FToken->GetText()[0], result, right);
    }
    Value = std::move(result);
}

void TExpNode::Evaluate(Variant& Value) {
    TVariantArray args(FChildren.size());
    for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Calculate(args[i]);
    Variant result = IntValue(0);
    if (FOwner) FOwner->EvaluateName(this, FToken->GetText(), args, result);
    Value = std::move(result);
}

void TExpNode::Variable(Variant& Value) { Value = NarrowValue(FToken->GetText()); }

namespace {

// A narrow text that is empty or, without its commas, a complete number.
bool NumericText(const Variant& V, long double& Number) {
    const AnsiString s = DeleteCommas(NarrowOf(V));
    Number = 0;
    if (s.empty()) return true;
    double d;
    int code;
    Val(s, d, code);
    Number = d;
    return code == 0;
}

bool BlankOrMinus(const Variant& V) {
    const AnsiString s = Trim(NarrowOf(V));
    return s.empty() || s == "-";
}

[[noreturn]] void DivisionByZero(const Variant& L) {
    throw Exception(u"Floating point division by zero \"" + WideOf(L) + u" / 0\" 。");
}

}  // namespace

void CalculateOperator(char Op, Variant& L, Variant& R) {
    Variant& Value = L;
    const bool lt = IsNarrow(L), rt = Op != '!' && IsNarrow(R);
    long double a = 0, b = 0;
    switch (Op) {
        case '+':
            if (lt && BlankOrMinus(L)) L = WideValue(WideString());
            if (rt && BlankOrMinus(R)) R = WideValue(WideString());
            if (!IsNarrow(L) && !IsNarrow(R))
                Value = L + R;
            else
                Value = NarrowValue(NarrowOf(L) + NarrowOf(R));
            return;
        case '-':
            if (lt && BlankOrMinus(L)) L = WideValue(u"0");
            if (rt && BlankOrMinus(R)) R = WideValue(u"0");
            if (!IsNarrow(L) && !IsNarrow(R))
                Value = L - R;
            else if (IsNarrow(L) && IsNarrow(R) && NumericText(L, a) && NumericText(R, b))
                Value = FloatValue(a - b);
            else
                Value = IntValue(0);
            return;
        case '*':
            if (!lt && !rt)
                Value = L * R;
            else if (lt && rt && NumericText(L, a) && NumericText(R, b))
                Value = FloatValue(a * b);
            else
                Value = IntValue(0);
            return;
        case '/':
            if (!lt && !rt) {
                a = NumberOf(L);
                b = NumberOf(R);
            } else if (!(lt && rt && NumericText(L, a) && NumericText(R, b))) {
                Value = IntValue(0);
                return;
            }
            if (b == 0) DivisionByZero(L);
            Value = FloatValue(a / b);
            return;
        case '^':
            if (!lt && !rt) {
                a = NumberOf(L);
                b = NumberOf(R);
            } else if (!(lt && rt && NumericText(L, a) && NumericText(R, b))) {
                Value = IntValue(0);
                return;
            }
            Value = FloatValue(Power(static_cast<double>(a), static_cast<double>(b)));
            return;
        default:  // '!'
            if (lt) {
                Value = IntValue(0);
                return;
            }
            Value = FloatValue(FactorialOf(RoundHalfAway(static_cast<double>(NumberOf(L)))));
            return;
    }
}

// --- Entry point and shared numerics ----------------------------------------------------

Variant CalculateExpression(TExpOwner* Owner, std::string_view Text) {
    TNestingGuard guard("Calculate error: expression nested too deeply.", ExpressionEvaluationWeight);
    TExpParser parser;
    parser.SetExpression(Text);
    for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) {
    }
    std::vector<TExpToken*> tokens;
    tokens.reserve(parser.TokenCount());
    for (int i = 0; i < parser.TokenCount(); ++i) tokens.push_back(parser.GetToken(i));
    Variant value;
    {
        TExpNode root(Owner, nullptr, std::move(tokens));
        root.Build();
        root.Calculate(value);
    }  // the tree goes before its parser
    return value;
}

Variant FloatValue(long double V) {
    const double d = static_cast<double>(V);
    if (std::isinf(d) && std::isfinite(V)) throw EOverflow("Floating point overflow");
    return Variant(d);
}

double ArgumentNumber(const Variant& V) {
    // Integers and whole doubles of up to 15 digits are written exactly, so their text
    // reads back as the same value; everything else makes the round trip.
    if (V.Type() == varInteger) return V.AsInteger();
    if (V.Type() == varDouble) {
        const double d = V.AsDouble();
        if (d == std::trunc(d) && std::fabs(d) < 1e15) return d + 0.0;
    }
    return StrToFloatDef(std::string_view(NarrowOf(V)), 0);
}

double RoundHalfAway(double X) {
    if (!std::isfinite(X) || X == std::trunc(X)) return X;
    // Where the fraction's four decimals are clear of a tie, or it is an exact half, the
    // result needs no long-double steps: most scaled coordinates are so.
    if (const double a = std::fabs(X); a < 1e9) {
        const double t = std::trunc(a), q = (a - t) * 10000;
        const bool down = q < 0.4 || (q > 0.6 && q < 4999.4);
        const bool up = q == 5000 || (q > 5000.6 && q < 9999.4) || q > 9999.6;
        if (down || up) {
            const double r = up ? t + 1 : t;
            return X < 0 ? -r : r;
        }
    }
    const long double m = std::fabs(static_cast<long double>(X));
    // Four decimals first, halves to even (the default rounding mode).
    const long double n = std::nearbyint(m * 10000.0L);
    const long double decimals = std::fmod(n, 10000.0L);
    long double r;
    if (decimals == 0)
        r = n / 10000.0L;
    else
        r = std::trunc(m) + (decimals >= 5000 ? 1 : 0);
    return static_cast<double>(X < 0 ? -r : r);
}

double FactorialOf(double N) {
    if (std::isnan(N)) return N;
    if (N > 170) return HUGE_VAL;
    double r = 1;
    for (int i = 2; i <= N; ++i) r *= i;
    return r;
}

}  // namespace tarvex
