/*
 * Compiles formula text into a flat list of steps and runs that list on a value stack in place of
 * calculating the tree. Compiling tokenizes the text, builds a TExpNode tree once, and walks it
 * with an emitter that writes operands before the operator or call that uses them. A template is
 * compiled the same way, but with holes whose values arrive only at the run, so one program can
 * serve many formulas of the same shape. A text that can't be tokenized or built becomes a program
 * that raises the error when run. Runs share a thread-local stack and argument lists, which nested
 * runs extend and then cut back.
 */
#include "ExpressionProgram.h"

#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>

#include "BuiltInAggregates.h"
#include "ExpressionValues.h"
#include "FatExpression.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

const char* const SyntaxTreeFault = "Calculate error: syntax tree fault.";

// What a token of a template stands for: nothing, a hole's operand, or the "-" of a hole's
// negative form.
struct THoleToken {
    // An index into the Begin table of TExpHoleValues at run time.
    int Hole = -1;
    // Set for a range. Its values can only become arguments of a call, so such a hole is refused
    // wherever a single operand is needed.
    bool Splice = false;
    bool Minus = false;
    const TExpToken* Operand = nullptr;  // for a "-": the operand inside the same group
};

using THoleTokens = std::unordered_map<const TExpToken*, THoleToken>;

// A null token, as the empty operand before a sign has, answers false, which ends the walk down a
// left spine.
bool IsOperationNode(const TExpNode* N) {
    return N->GetExpToken() && N->TokenCount() == 1 && N->GetExpToken()->GetTokenType() == ttOperation;
}

// Flattens a built tree into steps, in the order its Calculate would take them.
class TEmitter {
public:
    // Parameters and Holes may both be null: without Parameters no call is matched to a parameter,
    // and without Holes no token counts as a hole.
    TEmitter(TExpProgram& P, const TStrings* Parameters, const THoleTokens* Holes)
        : FP(P), FParameters(Parameters), FHoles(Holes) {}

    // False when a hole turns up where its value would not be one operand.
    bool Emit(const TExpNode* N, int Depth) {
        // The deepest level met is kept because the run itself does not recurse through the tree;
        // CanRunExpression uses it to apply the nesting bound. The root is emitted at depth 1.
        if (Depth > FP.CalcDepth) FP.CalcDepth = Depth;
        const TExpToken* t = N->GetExpToken();
        // An empty operand counts as 0, so "-5" is emitted as 0, 5, "-".
        if (!t || N->TokenCount() != 1) return Const(Variant(0));
        if (const THoleToken* h = HoleOf(t)) {
            if (h->Splice) return false;   // a range's values where one operand belongs
            // The whole group "(-x)" collapses into one hole step, because the value supplied at
            // the run already carries its sign. If the tree tied the minus to anything other than
            // its own operand, one value could not replace the group and the template is given up.
            if (h->Minus && !MinusGroup(N, *h)) return false;
            return Step(TExpStep::skHole, 0, static_cast<uint32_t>(h->Hole));
        }
        switch (t->GetTokenType()) {
            case ttNumeric: {
                double v;
                int code;
                Val(t->GetText(), v, code);
                // Text that Val rejects becomes the integer 0 instead of an error.
                return Const(code == 0 ? FloatValue(v) : IntValue(0));
            }
            case ttString: return Call(N, Depth);
            // A bracketed name is a constant: its value is its own text.
            case ttVariable: return Const(NarrowValue(t->GetText()));
            case ttOperation: return Operation(N, Depth);
            default: return Const(Variant(0));
        }
    }

private:
    const THoleToken* HoleOf(const TExpToken* T) const {
        if (!FHoles) return nullptr;
        auto it = FHoles->find(T);
        return it == FHoles->end() ? nullptr : &it->second;
    }

    // The negative form "(-x)" of a hole built as the subtraction from an empty operand.
    bool MinusGroup(const TExpNode* N, const THoleToken& H) const {
        if (N->ChildCount() != 2) return false;
        const TExpNode* l = N->GetChildren(0);
        const TExpNode* r = N->GetChildren(1);
        return l->TokenCount() == 0 && r->TokenCount() == 1 && r->GetExpToken() == H.Operand;
    }

    // A call argument that is a whole range: its values become arguments of their own.
    const THoleToken* SpliceArgument(const TExpNode* N) const {
        const TExpToken* t = N->GetExpToken();
        if (!t || N->TokenCount() != 1) return nullptr;
        const THoleToken* h = HoleOf(t);
        if (!h || !h->Splice) return nullptr;
        // A range in its negative form is recognised only as the intact group, just as a single
        // hole is in Emit.
        if (h->Minus && !MinusGroup(N, *h)) return nullptr;
        return h;
    }

    bool Step(TExpStep::TKind Kind, char Op, uint32_t Index) {
        FP.Steps.push_back({Kind, Op, Index});
        return true;
    }

    bool Const(Variant V) {
        FP.Consts.push_back(std::move(V));
        return Step(TExpStep::skConst, 0, static_cast<uint32_t>(FP.Consts.size() - 1));
    }

    // Emits the arguments left to right, each leaving one value on the stack, and then the call
    // step that consumes them. Calls nested in the arguments are appended to P.Calls first, so an
    // inner call has a lower index than the one around it. Ranges leave nothing on the stack and
    // are recorded in site.Args instead.
    bool Call(const TExpNode* N, int Depth) {
        TExpCallSite site;
        site.Name = N->GetExpToken()->GetText();
        site.Level = Depth;
        site.BuiltIn = FindBuiltIn(site.Name);
        if (FParameters) {
            const WideString name = AnsiToWide(site.Name);
            // The comparison ignores case and the first match wins. A matched parameter takes
            // precedence over a built-in of the same name, because the run tests Parameter first.
            for (int i = 0; i < FParameters->GetCount(); ++i)
                if (SameText(FParameters->Get(i), name)) {
                    site.Parameter = i;
                    break;
                }
        }
        bool splices = false;
        std::vector<TExpCallArg> args;
        for (int i = 0; i < N->ChildCount(); ++i) {
            const TExpNode* c = N->GetChildren(i);
            if (const THoleToken* h = SpliceArgument(c)) {
                args.push_back({true, static_cast<uint32_t>(h->Hole)});
                splices = true;
                continue;
            }
            if (!Emit(c, Depth + 1)) return false;
            args.push_back({false, 0});
            ++site.StackArgs;
        }
        // Args is filled only when a range is present. An empty Args therefore does not mean a
        // call without arguments: it tells the run that all of them are the top StackArgs values
        // of the stack.
        if (splices) site.Args = std::move(args);
        FP.Calls.push_back(std::move(site));
        return Step(TExpStep::skCall, 0, static_cast<uint32_t>(FP.Calls.size() - 1));
    }

    bool Operation(const TExpNode* N, int Depth) {
        // The operand counts down the left spine are checked before anything is calculated.
        std::vector<const TExpNode*> spine;
        const TExpNode* n = N;
        // Left-associative chains nest to the left, so the walk is a loop: a sum of thousands of
        // terms adds no recursion here and no depth, as each operand is emitted at Depth + 1. An
        // operator that is a hole's minus ends the spine and is left to Emit.
        for (; IsOperationNode(n) && !HoleOf(n->GetExpToken()); n = n->GetChildren(0)) {
            const int need = n->GetExpToken()->GetText()[0] == '!' ? 1 : 2;
            // The check also guarantees that child 0 exists before the loop moves to it. On a
            // mismatch the fail step replaces the whole chain, so none of its operands is
            // calculated before the error is raised.
            if (n->ChildCount() != need) {
                FP.Messages.push_back(AnsiToWide(SyntaxTreeFault));
                return Step(TExpStep::skFail, 0, static_cast<uint32_t>(FP.Messages.size() - 1));
            }
            spine.push_back(n);
        }
        if (!Emit(n, Depth + 1)) return false;
        // The spine was collected from the outermost operator inwards, so it is unwound backwards.
        // For "1-2-3" the steps are 1, 2, "-", 3, "-", which gives -4.
        for (size_t i = spine.size(); i-- > 0;) {
            const TExpNode* op = spine[i];
            if (op->ChildCount() > 1) {
                if (!Emit(op->GetChildren(1), Depth + 1)) return false;
            } else {
                // "!" has one operand, but the operator step takes two values off the stack, so an
                // empty one fills the right side.
                Step(TExpStep::skEmpty, 0, 0);
            }
            Step(TExpStep::skOperator, op->GetExpToken()->GetText()[0], 0);
        }
        return true;
    }

    TExpProgram& FP;
    const TStrings* FParameters;
    const THoleTokens* FHoles;
};

// Turns P into a program whose only step raises Message. BuildDepth is left as it was, so
// CanRunExpression still counts the levels the failed build reached.
void Fail(TExpProgram& P, const WideString& Message) {
    P.Steps.clear();
    P.Consts.clear();
    P.Calls.clear();
    P.Messages.assign(1, Message);
    P.Steps.push_back({TExpStep::skFail, 0, 0});
    P.CalcDepth = 0;
}

// Builds the tree of Tokens at level 0, so that what the program records does not depend on
// where it was compiled. False, with the message, when building fails.
bool BuildTree(TExpNode& Root, int& Depth, WideString& Error) {
    // The level must be zeroed before the peak is reset, or the peak would start from the caller's
    // nesting. The caller's level comes back when this object goes out of scope.
    TExpressionLevel zero(0);
    ResetExpressionNestingPeak();
    try {
        Root.Build();
    } catch (const Exception& e) {
        // A failed build reports its depth too, since the program made from it carries that depth.
        Depth = ExpressionNestingPeak();
        Error = e.GetMessage();
        return false;
    }
    Depth = ExpressionNestingPeak();
    return true;
}

// A compact description of a program's steps, for comparing the builds of a template.
std::string Signature(const TExpProgram& P) {
    // Depths and call levels are not part of the description; CompileTemplate merges the depths of
    // its builds separately.
    std::string s;
    for (const TExpStep& st : P.Steps) {
        s += static_cast<char>('a' + st.Kind);
        s += st.Op;
        // A constant contributes its place among the steps but neither its index nor its value.
        s += std::to_string(st.Kind == TExpStep::skConst ? 0 : st.Index);
        s += ';';
    }
    for (const TExpCallSite& c : P.Calls) {
        s += c.Name + '/' + std::to_string(c.StackArgs) + '/' + std::to_string(c.Args.size());
        for (const TExpCallArg& a : c.Args) s += a.Splice ? 'S' + std::to_string(a.Hole) : std::string("v");
        s += ';';
    }
    for (const WideString& m : P.Messages) s += WideToAnsi(m) + ';';
    return s;
}

}  // namespace

// The result is never null: errors in the text are stored in the program and raised by the run, at
// the moment the tree path would raise them.
std::shared_ptr<const TExpProgram> CompileExpression(std::string_view Text, const TStrings* Parameters) {
    auto p = std::make_shared<TExpProgram>();
    TExpParser parser;
    try {
        parser.SetExpression(Text);
        for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) {
        }
    } catch (const Exception& e) {
        Fail(*p, e.GetMessage());
        return p;
    }
    std::vector<TExpToken*> tokens;
    tokens.reserve(parser.TokenCount());
    for (int i = 0; i < parser.TokenCount(); ++i) tokens.push_back(parser.GetToken(i));
    // The tree is only built, never calculated, so it needs no owner. Its nodes point at tokens
    // inside parser, which is declared earlier and so outlives it.
    TExpNode root(nullptr, nullptr, std::move(tokens));
    WideString error;
    if (!BuildTree(root, p->BuildDepth, error)) {
        Fail(*p, error);
        return p;
    }
    // The answer can be ignored, because Emit returns false only on account of holes and there are
    // none here.
    TEmitter(*p, Parameters, nullptr).Emit(&root, 1);
    return p;
}

// Answers null when the pieces can't be served by one program for every kind of value; the caller
// then has to handle the formula another way. A build error that is the same in all three builds
// still gives a program, one that raises it.
std::shared_ptr<const TExpProgram> CompileTemplate(const std::vector<TExpPiece>& Pieces) {
    // The text pieces are tokenized alone: a hole always stands between separators, which
    // are tokens of their own, so no token runs across one.
    std::deque<TExpToken> own;
    std::vector<std::pair<size_t, size_t>> spans(Pieces.size());  // each text piece's tokens in own
    for (size_t i = 0; i < Pieces.size(); ++i) {
        const TExpPiece& piece = Pieces[i];
        if (piece.Hole >= 0) continue;
        std::string_view text = piece.Text;
        // Only the outer ends of the whole formula lose their blanks here, as SetExpression would
        // strip them from the complete text.
        if (i == 0)
            while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
        if (i + 1 == Pieces.size())
            while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
        TExpParser parser;
        parser.SetExpression(text);
        // SetExpression also strips blanks at the inner ends of a piece. A last piece " +1" after
        // a hole shrinks from 3 characters to 2 and gives up the template, since the full text
        // would keep that blank.
        if (parser.GetExpression().size() != text.size()) return nullptr;  // blanks the whole text keeps
        try {
            for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) {
            }
        } catch (const Exception&) {
            return nullptr;  // its position would depend on the values
        }
        spans[i] = {own.size(), static_cast<size_t>(parser.TokenCount())};
        // The tokens are copied because the parser ends with this pass. A deque keeps the
        // addresses of earlier copies valid while more are added, and the three builds point at
        // them.
        for (int k = 0; k < parser.TokenCount(); ++k) own.push_back(*parser.GetToken(k));
    }

    // Three builds: every hole as a number, as a text, and as a negative number "(-x)". The
    // template compiles only when all three give the same steps.
    std::shared_ptr<TExpProgram> result;
    std::string signature;
    WideString failure;
    int failures = 0;
    for (int variant = 0; variant < 3; ++variant) {
        // The tokens made for holes must not move while pointers to them sit in map, tokens and
        // the tree, hence a deque declared ahead of all three.
        std::deque<TExpToken> holes;
        THoleTokens map;
        std::vector<TExpToken*> tokens;
        for (size_t i = 0; i < Pieces.size(); ++i) {
            const TExpPiece& piece = Pieces[i];
            if (piece.Hole < 0) {
                for (size_t k = 0; k < spans[i].second; ++k) tokens.push_back(&own[spans[i].first + k]);
                continue;
            }
            THoleToken h;
            h.Hole = piece.Hole;
            h.Splice = piece.Splice;
            if (variant == 2) {
                holes.emplace_back("(", ttParenthesis);
                tokens.push_back(&holes.back());
                holes.emplace_back("-", ttOperation);
                TExpToken* minus = &holes.back();
                tokens.push_back(minus);
                holes.emplace_back("1", ttNumeric);
                TExpToken* operand = &holes.back();
                tokens.push_back(operand);
                holes.emplace_back(")", ttParenthesis);
                tokens.push_back(&holes.back());
                // The minus and its operand both map to the hole. The minus entry carries the
                // operand, which lets the emitter confirm that the two still form one group in the
                // tree.
                THoleToken m = h;
                m.Minus = true;
                m.Operand = operand;
                map.emplace(minus, m);
                map.emplace(operand, h);
            } else {
                holes.emplace_back(variant == 0 ? "1" : "", variant == 0 ? ttNumeric : ttVariable);
                tokens.push_back(&holes.back());
                map.emplace(&holes.back(), h);
            }
        }
        // A range's values are arguments of the call around it only where the range stands
        // alone between the call's parenthesis or delimiters.
        for (size_t k = 0; k < tokens.size(); ++k) {
            auto it = map.find(tokens[k]);
            // The minus entry is skipped so that a negative group is examined once, through its
            // operand.
            if (it == map.end() || !it->second.Splice || it->second.Minus) continue;
            size_t first = k, last = k;
            // The operand is the third of the four tokens "(", "-", "1", ")", so the group runs
            // from k - 2 to k + 1.
            if (variant == 2) {
                first = k - 2;
                last = k + 1;
            }
            const TExpToken* before = first > 0 ? tokens[first - 1] : nullptr;
            const TExpToken* after = last + 1 < tokens.size() ? tokens[last + 1] : nullptr;
            // A parenthesis belongs to a call only when a name stands before it: a range is
            // accepted in "SUM(range)" but not in "2*(range)".
            const bool open = before && before->GetTokenType() == ttParenthesis && before->GetText() == "(" &&
                              first > 1 && tokens[first - 2]->GetTokenType() == ttString;
            if (!before || !(open || before->GetTokenType() == ttParamDelimitor)) return nullptr;
            if (!after || !(after->GetTokenType() == ttParamDelimitor ||
                            (after->GetTokenType() == ttParenthesis && after->GetText() == ")")))
                return nullptr;
        }
        auto p = std::make_shared<TExpProgram>();
        TExpNode root(nullptr, nullptr, tokens);
        WideString error;
        if (!BuildTree(root, p->BuildDepth, error)) {
            // A message that changes with the form of the holes can't be stored in a program that
            // must hold for every value.
            if (failures > 0 && error != failure) return nullptr;
            failure = error;
            ++failures;
            Fail(*p, error);
        } else if (!TEmitter(*p, nullptr, &map).Emit(&root, 1)) {
            return nullptr;
        }
        // After build number variant + 1, either all builds so far have failed or none has. For
        // instance, success in the first and failure in the second leaves failures at 1 where 2 is
        // needed.
        if (failures != 0 && failures != variant + 1) return nullptr;  // some builds failed, some not
        const std::string sig = Signature(*p);
        if (variant == 0) {
            result = p;
            signature = sig;
        } else {
            if (sig != signature) return nullptr;
            // The negative form adds parentheses and a sign, so its tree can be deeper. The
            // program keeps the largest depth of the three, which makes the nesting test hold for
            // each form.
            result->BuildDepth = std::max(result->BuildDepth, p->BuildDepth);
            result->CalcDepth = std::max(result->CalcDepth, p->CalcDepth);
        }
    }
    return result;
}

// Raises Message through a run instead of throwing it directly, so the nesting guard comes first:
// close to the bound, its error is the one raised.
void RaiseCompileFailure(const WideString& Message) {
    TExpProgram p;
    Fail(p, Message);
    RunExpression(p, nullptr);
    throw Exception(Message);   // not reached: the program raises
}

// RunExpression claims only the evaluation weight, so the depth of the tree behind the program is
// tested here. With nothing nested yet, a depth of 1996 just fits (4 + 1996 = 2000) and 1997 does
// not.
bool CanRunExpression(const TExpProgram& Program) {
    return ExpressionNesting() + ExpressionEvaluationWeight + std::max(Program.BuildDepth, Program.CalcDepth) <=
           MaxExpressionNesting;
}

namespace {

// The value stack and the argument lists of the programs running on this thread; nested
// runs (user functions, formulas evaluated from an event) use the part above their caller's.
thread_local std::vector<Variant> GStack;
// The lists are held by pointer so that one in use stays where it is when a nested run makes this
// vector grow.
thread_local std::vector<std::unique_ptr<TVariantArray>> GArgLists;
thread_local size_t GArgDepth = 0;

// Cuts the stack back to its height at construction, also when an exception leaves the run, so a
// failed nested run leaves no values above its caller's.
class TStackFrame {
public:
    TStackFrame() : FBottom(GStack.size()) {}
    ~TStackFrame() { GStack.resize(FBottom); }
    TStackFrame(const TStackFrame&) = delete;
    TStackFrame& operator=(const TStackFrame&) = delete;

private:
    size_t FBottom;
};

// Lends out the list at the current depth and takes it back at the end of the scope. Lists are
// reused, so their memory is not allocated anew for each call; objects of this class must end in
// reverse order of creation, which scoping ensures.
class TArgList {
public:
    TArgList() {
        if (GArgDepth == GArgLists.size()) GArgLists.push_back(std::make_unique<TVariantArray>());
        FList = GArgLists[GArgDepth++].get();
        FList->clear();
    }
    ~TArgList() {
        // The values are released at once instead of staying alive until the list is next used.
        FList->clear();
        --GArgDepth;
    }
    TArgList(const TArgList&) = delete;
    TArgList& operator=(const TArgList&) = delete;
    TVariantArray& operator*() { return *FList; }

private:
    TVariantArray* FList;
};

void ItemValue(const TExpItem& I, const TExpHoleValues& H, Variant& V) {
    switch (I.Kind) {
        case TExpItem::ikNumber: V.SetDouble(I.Number); break;
        case TExpItem::ikText: V = NarrowValue(H.Texts[I.Text]); break;
        default:
            // Whether a blank counts as empty text or as zero is chosen for the whole set of hole
            // values, not per item.
            if (H.BlankIsText) V = NarrowValue(AnsiString());
            else V.SetDouble(0.0);
            break;
    }
}

// The number a numeric built-in reads from an item (ArgumentNumber of its value).
double ItemNumber(const TExpItem& I, const TExpHoleValues& H) {
    switch (I.Kind) {
        case TExpItem::ikNumber: return ArgumentNumber(Variant(I.Number));
        // Text that is not a number counts as 0, as a blank does below.
        case TExpItem::ikText: return StrToFloatDef(std::string_view(H.Texts[I.Text]), 0);
        default: return 0;
    }
}

// Two doubles combined as the operator rules and the variant arithmetic do.
bool FastOperator(char Op, Variant& L, const Variant& R) {
    // A false answer leaves L untouched, so the caller can hand the same operands to
    // CalculateOperator, which deals with other types, "^", "!" and the errors.
    if (L.Type() != varDouble || R.Type() != varDouble) return false;
    const double x = L.DoubleValue(), y = R.DoubleValue();
    double z;
    switch (Op) {
        case '+': z = x + y; break;
        case '-': z = x - y; break;
        case '*': z = x * y; break;
        case '/': {
            if (y == 0) return false;   // the division error names the left operand
            // The wider quotient is rounded to double once at the end. With an extended long
            // double, 1e300 / 1e-300 is finite as 1e600 but infinite as a double, which sends the
            // case to the general path.
            const long double q = static_cast<long double>(x) / static_cast<long double>(y);
            z = static_cast<double>(q);
            if (std::isinf(z) && std::isfinite(q)) return false;   // the overflow is raised below
            L.SetDouble(z);
            return true;
        }
        default: return false;
    }
    // An infinity or NaN made from finite operands, such as 1e308 * 10, goes to the general path.
    // One that was already in an operand passes through as the result.
    if (!std::isfinite(z) && std::isfinite(x) && std::isfinite(y)) return false;  // raised below
    L.SetDouble(z);
    return true;
}

}  // namespace

// Holes may be null only for a program without hole steps and ranges. With a null Owner, calls
// give 0, and a program whose calls match parameters must not be run that way.
Variant RunExpression(const TExpProgram& P, TExpOwner* Owner, const TExpHoleValues* Holes) {
    TExpressionNesting guard("Calculate error: expression nested too deeply.", ExpressionEvaluationWeight);
    // Read after the guard, so it includes this run's own weight.
    const int base = ExpressionNesting();
    TStackFrame frame;
    std::vector<Variant>& st = GStack;
    for (const TExpStep& step : P.Steps) {
        switch (step.Kind) {
            case TExpStep::skConst: st.push_back(P.Consts[step.Index]); break;
            case TExpStep::skHole: {
                // A hole used as a single operand reads only its first item, so it must have at
                // least one.
                const TExpItem& item = Holes->Items[Holes->Begin[step.Index]];
                if (item.Kind == TExpItem::ikNumber) {
                    st.emplace_back(item.Number);
                } else {
                    st.emplace_back();
                    ItemValue(item, *Holes, st.back());
                }
                break;
            }
            case TExpStep::skEmpty: st.emplace_back(); break;
            case TExpStep::skOperator: {
                // Operands lie on the stack in the order they were emitted, the right one on top.
                // The result overwrites the left one, so an operator lowers the stack by one
                // value.
                Variant& l = st[st.size() - 2];
                Variant& r = st.back();
                if (!FastOperator(step.Op, l, r)) CalculateOperator(step.Op, l, r);
                st.pop_back();
                break;
            }
            case TExpStep::skFail: throw Exception(P.Messages[step.Index]);
            case TExpStep::skCall: {
                const TExpCallSite& site = P.Calls[step.Index];
                // Positions are kept as indexes because a nested run may enlarge the stack and
                // move its elements.
                const size_t first = st.size() - site.StackArgs;
                // Held outside the stack for the same reason: the callee writes to it while nested
                // runs may be moving the stack.
                Variant result(0);
                if (site.Parameter >= 0) {
                    // Arguments written after a parameter's name have been calculated by now, with
                    // any errors they raise, but their values are dropped.
                    Owner->ParameterValue(site.Parameter, result);
                } else {
                    // The arguments: the stack values and the values of ranges, in order.
                    uint64_t total = site.StackArgs;
                    // Equal neighbours share one item with a Count, so one stack value and items
                    // counted 1, 1 and 1000 make 1003 arguments.
                    for (const TExpCallArg& a : site.Args) {
                        if (!a.Splice) continue;
                        for (uint32_t k = Holes->Begin[a.Hole]; k < Holes->Begin[a.Hole + 1]; ++k)
                            total += Holes->Items[k].Count;
                    }
                    const bool sheet = Owner && Owner->SheetRules();
                    // A call whose argument count doesn't suit the built-in falls through to the
                    // owner's EvaluateName. Too many arguments count as unsuitable only under
                    // sheet rules.
                    const bool builtIn = site.BuiltIn >= 0 && Owner && Owner->BuiltInsFirst() &&
                                         total >= BuiltInMinArgs(site.BuiltIn) &&
                                         (!sheet || total <= BuiltInMaxArgs(site.BuiltIn));
                    const TBuiltInKind kind = builtIn ? BuiltInKind(site.BuiltIn) : bkOther;
                    // Aggregates over ranges take each number with its repeat count, so no
                    // argument list is built however large the range is.
                    if (kind != bkOther && !site.Args.empty()) {
                        result = AggregateOf(kind, total, [&](auto&& Visit) {
                            size_t s = first;
                            for (const TExpCallArg& a : site.Args) {
                                if (!a.Splice) {
                                    Visit(ArgumentNumber(st[s++]), 1);
                                    continue;
                                }
                                for (uint32_t k = Holes->Begin[a.Hole]; k < Holes->Begin[a.Hole + 1]; ++k)
                                    Visit(ItemNumber(Holes->Items[k], *Holes), Holes->Items[k].Count);
                            }
                        });
                    } else {
                        TArgList list;
                        TVariantArray& args = *list;
                        if (site.Args.empty()) {
                            args.reserve(total);
                            // Moving is fine because the stack is cut back to first after the
                            // call.
                            for (size_t s = first; s < st.size(); ++s) args.push_back(std::move(st[s]));
                        } else {
                            // The callee is handed what it reads, a run of equal values as
                            // few times as gives the same result: a range far past the sheet
                            // then costs what the sheet holds.
                            const TArgumentUse use = builtIn ? BuiltInArgumentUse(site.BuiltIn)
                                                     : Owner ? Owner->ArgumentUse(site.Name)
                                                             : TArgumentUse{0};
                            uint64_t at = 0;   // the position in the whole list
                            size_t s = first;
                            for (const TExpCallArg& a : site.Args) {
                                if (!a.Splice) {
                                    // A value past what the callee reads is left out, but s and at
                                    // still advance so that later arguments keep their true
                                    // positions.
                                    if (at < use.Read || use.RestConverted) args.push_back(std::move(st[s]));
                                    ++s;
                                    ++at;
                                    continue;
                                }
                                for (uint32_t k = Holes->Begin[a.Hole]; k < Holes->Begin[a.Hole + 1]; ++k) {
                                    const TExpItem& item = Holes->Items[k];
                                    Variant v;
                                    ItemValue(item, *Holes, v);
                                    // With Read = 5 and at = 3, a run of 1000 equal values
                                    // supplies 2 copies.
                                    uint64_t copies = at < use.Read ? std::min<uint64_t>(item.Count, use.Read - at) : 0;
                                    if (builtIn && copies > 1)
                                        copies = std::min<uint64_t>(copies, BuiltInRunCopies(site.BuiltIn, v));
                                    // One extra copy stands for the part of the run beyond Read,
                                    // so that its conversion, and any error from it, still
                                    // happens. In the example above that makes 3 copies.
                                    if (use.RestConverted && at + item.Count > use.Read) ++copies;
                                    for (uint64_t n = 0; n < copies; ++n) args.push_back(v);
                                    // Advances by the full run, not by the copies made, because
                                    // Read counts positions in the complete list.
                                    at += item.Count;
                                }
                            }
                        }
                        if (builtIn) {
                            CallBuiltIn(site.BuiltIn, args, result, sheet);
                        } else if (Owner) {
                            // Restores the depth the call would have in a tree, so evaluations
                            // started by the owner are measured against the same bound. With base
                            // 4 and a call at level 3, they start from level 7.
                            TExpressionLevel level(base + site.Level);
                            Owner->EvaluateName(nullptr, site.Name, args, result);
                        }
                    }
                }
                // Drops the arguments, moved-from ones included, and leaves the result in their
                // place. A call without arguments simply adds one value.
                st.resize(first);
                st.push_back(std::move(result));
                break;
            }
        }
    }
    // The result is moved out before frame is destroyed and cuts the stack back to where this run
    // began.
    return std::move(st.back());
}

}  // namespace tarvex
