/*
 * Pins down the variant type through parameterised tables: the text and integer form of each kind
 * of value, the type-cast and overflow errors with their exact messages, and type queries. Arrays
 * are checked as independent values on copy, with their own bounds per dimension, out-of-range
 * indices, empty and refused shapes, and Redim of the last dimension. ExpectError runs a call and
 * compares the message of the expected exception type, so one helper serves every error case.
 */
#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/DateUtils.h"

namespace {

// Records a non-fatal failure when the call returns normally; an exception of any other type is
// not caught here and fails the test through the framework.
template <typename TError, typename TCall>
void ExpectError(TCall call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const TError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

struct TStringCase {
  const char* label;
  TVariant value;
  const char* expected;
};

class VariantStringCases : public testing::TestWithParam<TStringCase> {};

TEST_P(VariantStringCases, ConvertsToTextAsThePlatform) {
  EXPECT_EQ(GetParam().value.AsString(), GetParam().expected) << GetParam().label;
  EXPECT_EQ(VarToStr(GetParam().value), GetParam().expected);
}

// Doubles keep at most 15 significant digits: 0.1 + 0.2, stored as 0.30000000000000004, shows as
// 0.3, and 123456789012345678 becomes 1.23456789012346E17. Values below 0.0001 switch to exponent
// form, as does 1e20, with no plus sign or leading zeros in the exponent. Currency keeps four
// decimals, so 12.34567 shows as 12.3457, and a null char pointer gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Variant, VariantStringCases,
    testing::Values(
        TStringCase{"empty", TVariant(), ""}, TStringCase{"null", TVariant::Null(), ""},
        TStringCase{"integer", TVariant(-42), "-42"},
        TStringCase{"smallint", TVariant::Smallint(-7), "-7"},
        TStringCase{"byte", TVariant::Byte(255), "255"},
        TStringCase{"one and a half", TVariant(1.5), "1.5"},
        TStringCase{"a tenth", TVariant(0.1), "0.1"},
        TStringCase{"whole double", TVariant(3.0), "3"},
        TStringCase{"float noise hidden", TVariant(0.1 + 0.2), "0.3"},
        TStringCase{"negative", TVariant(-2.25), "-2.25"},
        TStringCase{"small plain", TVariant(0.0001), "0.0001"},
        TStringCase{"small exponent", TVariant(0.00001), "1E-5"},
        TStringCase{"fifteen digits", TVariant(123456789012345.0), "123456789012345"},
        TStringCase{"large exponent", TVariant(1e20), "1E20"},
        TStringCase{"rounded mantissa", TVariant(123456789012345678.0), "1.23456789012346E17"},
        TStringCase{"single", TVariant::Single(1.1f), "1.1"},
        TStringCase{"currency", TVariant::Currency(12.34567), "12.3457"},
        TStringCase{"currency whole", TVariant::Currency(-3), "-3"},
        TStringCase{"currency half", TVariant::Currency(0.5), "0.5"},
        TStringCase{"boolean true", TVariant(true), "True"},
        TStringCase{"boolean false", TVariant(false), "False"},
        TStringCase{"date only", TVariant::Date(EncodeDateTime(2024, 2, 29, 0, 0, 0, 0)),
                    "2024/02/29"},
        TStringCase{"date and time", TVariant::Date(EncodeDateTime(2024, 2, 29, 13, 5, 9, 0)),
                    "2024/02/29 13:05:09"},
        TStringCase{"text", TVariant("\xC5\xFA\xB4\xA6"), "\xC5\xFA\xB4\xA6"},
        TStringCase{"null pointer text", TVariant(static_cast<const char*>(nullptr)), ""}));

struct TIntegerCase {
  const char* label;
  TVariant value;
  int expected;
};

class VariantIntegerCases : public testing::TestWithParam<TIntegerCase> {};

TEST_P(VariantIntegerCases, ConvertsToInteger) {
  EXPECT_EQ(GetParam().value.AsInteger(), GetParam().expected) << GetParam().label;
}

// Doubles round half to even: 2.5 gives 2, 3.5 gives 4, and currency 7.5 gives 8 because 8 is
// even. Text is read as a number first, so "2.6" rounds to 3. True maps to -1.
INSTANTIATE_TEST_SUITE_P(Variant, VariantIntegerCases,
                         testing::Values(TIntegerCase{"empty", TVariant(), 0},
                                         TIntegerCase{"integer", TVariant(17), 17},
                                         TIntegerCase{"text", TVariant("123"), 123},
                                         TIntegerCase{"blanks", TVariant(" -8 "), -8},
                                         TIntegerCase{"hex text", TVariant("$10"), 16},
                                         TIntegerCase{"decimal text", TVariant("2.6"), 3},
                                         TIntegerCase{"half to even", TVariant(2.5), 2},
                                         TIntegerCase{"half up to even", TVariant(3.5), 4},
                                         TIntegerCase{"negative double", TVariant(-1.6), -2},
                                         TIntegerCase{"currency", TVariant::Currency(7.5), 8},
                                         TIntegerCase{"true", TVariant(true), -1},
                                         TIntegerCase{"false", TVariant(false), 0},
                                         TIntegerCase{"byte", TVariant::Byte(200), 200}));

struct TCastErrorCase {
  const char* label;
  TVariant value;
  int target;  // 0 Integer, 1 Double, 2 Boolean, 3 Date, 4 String, 5 Dispatch
  const char* message;
};

class VariantCastErrorCases : public testing::TestWithParam<TCastErrorCase> {};

TEST_P(VariantCastErrorCases, RaiseTypeCastErrors) {
  const auto& c = GetParam();
  ExpectError<EVariantTypeCastError>(
      [&] {
        // The target code picks the conversion, and every row must raise EVariantTypeCastError
        // naming both type names.
        switch (c.target) {
          case 0:
            c.value.AsInteger();
            break;
          case 1:
            c.value.AsDouble();
            break;
          case 2:
            c.value.AsBoolean();
            break;
          case 3:
            c.value.AsDateTime();
            break;
          case 4:
            c.value.AsString();
            break;
          default:
            c.value.AsDispatch();
            break;
        }
      },
      c.message);
}

// Empty text cannot become an Integer, unlike an empty variant, which the integer table maps to 0.
// Infinity text and a 30 February are rejected, and neither an array nor a dispatch value has a
// text form.
INSTANTIATE_TEST_SUITE_P(
    Variant, VariantCastErrorCases,
    testing::Values(
        TCastErrorCase{"junk", TVariant("12abc"), 0,
                       "Could not convert variant of type (String) into type (Integer)"},
        TCastErrorCase{"empty text", TVariant(""), 0,
                       "Could not convert variant of type (String) into type (Integer)"},
        TCastErrorCase{"null", TVariant::Null(), 0,
                       "Could not convert variant of type (Null) into type (Integer)"},
        TCastErrorCase{"junk double", TVariant("1.2.3"), 1,
                       "Could not convert variant of type (String) into type (Double)"},
        TCastErrorCase{"infinity text", TVariant("inf"), 1,
                       "Could not convert variant of type (String) into type (Double)"},
        TCastErrorCase{"yes", TVariant("yes"), 2,
                       "Could not convert variant of type (String) into type (Boolean)"},
        TCastErrorCase{"bad date", TVariant("2024-02-30"), 3,
                       "Could not convert variant of type (String) into type (Date)"},
        TCastErrorCase{"array text", TVariant::ArrayOf({1, 2}), 4,
                       "Could not convert variant of type (Array Variant) into type (String)"},
        TCastErrorCase{"dispatch text", TVariant(std::shared_ptr<IAutomationObject>()), 4,
                       "Could not convert variant of type (Dispatch) into type (String)"},
        TCastErrorCase{"integer dispatch", TVariant(5), 5,
                       "Could not convert variant of type (Integer) into type (Dispatch)"}));

}  // namespace

TEST(Variant, OtherConversions) {
  EXPECT_DOUBLE_EQ(TVariant(" 1e3 ").AsDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(TVariant("+2.5").AsDouble(), 2.5);
  // Currency holds four decimals, so 1.23456 is already 1.2346 before it is read back as a double.
  EXPECT_DOUBLE_EQ(TVariant::Currency(1.23456).AsDouble(), 1.2346);
  EXPECT_TRUE(TVariant("TRUE").AsBoolean());
  EXPECT_FALSE(TVariant(" false ").AsBoolean());
  // Numeric text becomes a Boolean by its value, so any nonzero number such as 2 is true.
  EXPECT_TRUE(TVariant("2").AsBoolean());
  EXPECT_FALSE(TVariant(0.0).AsBoolean());
  EXPECT_DOUBLE_EQ(TVariant("2024/01/31 08:00:00").AsDateTime(),
                   EncodeDateTime(2024, 1, 31, 8, 0, 0, 0));
  // Both slash and dash dates are accepted, and a date with no time gives midnight.
  EXPECT_DOUBLE_EQ(TVariant("2024-01-31").AsDateTime(), EncodeDateTime(2024, 1, 31, 0, 0, 0, 0));
  // An empty variant gives a null dispatch instead of a cast error.
  EXPECT_EQ(TVariant().AsDispatch(), nullptr);
}

TEST(Variant, OutOfRangeNumbersOverflow) {
  // 3e9 is above the int maximum of 2147483647, so this is an overflow, not a type-cast error; an
  // integer text too long to fit is treated the same.
  ExpectError<EVariantOverflowError>(
      [] { TVariant(3e9).AsInteger(); },
      "Overflow while converting variant of type (Double) into type (Integer)");
  ExpectError<EVariantOverflowError>(
      [] { TVariant("99999999999").AsInteger(); },
      "Overflow while converting variant of type (String) into type (Integer)");
  // Currency refuses out-of-range and NaN values as soon as it is built.
  EXPECT_THROW(TVariant::Currency(1e300), EVariantOverflowError);
  EXPECT_THROW(TVariant::Currency(NAN), EVariantOverflowError);
}

TEST(Variant, TypesAndQueries) {
  EXPECT_EQ(TVariant().VarType(), TVarType::Empty);
  EXPECT_EQ(TVariant::Null().VarType(), TVarType::Null);
  EXPECT_EQ(TVariant(1).VarType(), TVarType::Integer);
  EXPECT_EQ(TVariant("x").VarType(), TVarType::String);
  EXPECT_EQ(TVariant::Date(1).VarType(), TVarType::Date);
  // 0x200C is the array flag 0x2000 combined with the variant element type 0x000C, the same
  // encoding COM uses for an array of VARIANTs.
  EXPECT_EQ(static_cast<uint16_t>(TVariant::ArrayOf({}).VarType()), 0x200C);
  EXPECT_TRUE(TVariant::Null().IsEmptyOrNull());
  EXPECT_TRUE(VarIsNull(TVariant::Null()));
  // Empty text is a String value, so it is neither Empty nor Null.
  EXPECT_FALSE(VarIsEmpty(TVariant("")));
  TVariant v("text");
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.DimCount(), 0);
}

TEST(VariantArray, CopiesAreIndependentValues) {
  TVariant original = TVariant::ArrayOf({1, "two", TVariant::ArrayOf({3})});
  // The copy must have its own elements, nested arrays included, so writes to it do not reach the
  // original.
  TVariant copy = original;
  copy[1] = "changed";
  copy[2][0] = 30;
  EXPECT_EQ(original[1].AsString(), "two");
  EXPECT_EQ(original[2][0].AsInteger(), 3);
  EXPECT_EQ(copy[2][0].AsInteger(), 30);
  TVariant moved = std::move(copy);
  EXPECT_EQ(moved[1].AsString(), "changed");
}

TEST(VariantArray, AssigningAnElementToItsOwnArrayIsSafe) {
  TVariant v = TVariant::ArrayOf({TVariant::ArrayOf({"inner"}), 2});
  // The right side lives inside the array being replaced, so the assignment must take the element
  // before it frees the old contents; the move-assignment below checks the same for a move.
  v = v[0];
  EXPECT_EQ(v[0].AsString(), "inner");
  TVariant w = TVariant::ArrayOf({TVariant::ArrayOf({"deep"})});
  w = std::move(w[0]);
  EXPECT_EQ(w[0].AsString(), "deep");
}

TEST(VariantArray, DimensionsWithTheirOwnBounds) {
  // Bounds -1..1, 5..8 and 0..1 give 3 * 4 * 2 = 24 elements, and the bound queries number
  // dimensions from 1.
  TVariant grid = TVariant::Array({{-1, 1}, {5, 8}, {0, 1}});
  EXPECT_EQ(grid.DimCount(), 3);
  EXPECT_EQ(VarArrayLowBound(grid, 1), -1);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 8);
  EXPECT_EQ(grid.LowBound(3), 0);
  // Each element gets a value unique to its index, for example (-1, 5, 0) gives -100 + 50 + 0 =
  // -50, so a wrong offset in any dimension would show as a mismatch.
  for (int i = -1; i <= 1; ++i)
    for (int j = 5; j <= 8; ++j)
      for (int k = 0; k <= 1; ++k) grid.At({i, j, k}) = i * 100 + j * 10 + k;
  for (int i = -1; i <= 1; ++i)
    for (int j = 5; j <= 8; ++j)
      for (int k = 0; k <= 1; ++k)
        EXPECT_EQ(grid.At(std::vector<int>{i, j, k}).AsInteger(), i * 100 + j * 10 + k);
  // An element that was never assigned reads as Empty.
  EXPECT_TRUE(TVariant::Array({{0, 3}}).At({2}).IsEmpty());
}

struct TBadIndexCase {
  const char* label;
  std::vector<int> indices;
};

class VariantBadIndexCases : public testing::TestWithParam<TBadIndexCase> {};

TEST_P(VariantBadIndexCases, RaiseOutOfBounds) {
  // The bounds are 1..2 and -3..-2. Each row steps exactly one past one bound of one dimension,
  // and both the mutable and the const At must reject it.
  TVariant grid = TVariant::Array({{1, 2}, {-3, -2}});
  ExpectError<EVariantBadIndexError>([&] { grid.At(GetParam().indices); },
                                     "Variant or safe array index out of bounds");
  const TVariant& constant = grid;
  EXPECT_THROW(constant.At(GetParam().indices), EVariantBadIndexError);
}

INSTANTIATE_TEST_SUITE_P(VariantArray, VariantBadIndexCases,
                         testing::Values(TBadIndexCase{"below first", {0, -3}},
                                         TBadIndexCase{"above first", {3, -2}},
                                         TBadIndexCase{"below second", {1, -4}},
                                         TBadIndexCase{"above second", {2, -1}}));

TEST(VariantArray, EmptyArraysAndBadShapes) {
  // Low 0 with high -1 is the shape with no elements. A high bound more than one below the low is
  // rejected, and so is a shape with no dimensions.
  TVariant empty = TVariant::Array({{0, -1}});
  EXPECT_EQ(empty.HighBound(1), -1);
  EXPECT_THROW(empty[0], EVariantBadIndexError);
  EXPECT_EQ(TVariant::ArrayOf({}).HighBound(1), -1);
  EXPECT_THROW(TVariant::Array({{3, 1}}), EVariantError);
  EXPECT_THROW(TVariant::Array({}), EVariantError);
  // 100001 * 100001 is about 1e10 elements, so this shape is refused instead of allocated.
  EXPECT_THROW(TVariant::Array({{0, 100000}, {0, 100000}}), EVariantError);
  // At the int limits a two-element range still works. The full range lowest..highest, about 2^32
  // elements, is refused, and so is the reversed pair.
  const int lowest = std::numeric_limits<int>::min();
  const int highest = std::numeric_limits<int>::max();
  EXPECT_EQ(TVariant::Array({{lowest, lowest + 1}}).At({lowest}).VarType(), TVarType::Empty);
  EXPECT_EQ(TVariant::Array({{lowest, lowest}}).HighBound(1), lowest);
  EXPECT_EQ(TVariant::Array({{highest - 1, highest}}).At({highest}).VarType(), TVarType::Empty);
  EXPECT_THROW(TVariant::Array({{lowest, highest}}), EVariantError);
  EXPECT_THROW(TVariant::Array({{highest, lowest}}), EVariantError);
  TVariant grid = TVariant::Array({{0, 1}, {0, 1}});
  // Single-index access works only on one-dimensional arrays, so it raises on this grid. A
  // dimension number outside 1..2 raises a bad-index error.
  EXPECT_THROW(grid[0], EVariantError);
  EXPECT_THROW(grid.LowBound(3), EVariantBadIndexError);
  EXPECT_THROW(grid.HighBound(0), EVariantBadIndexError);
  // Indexing, bound queries and Redim on a value that is not an array all raise EVariantError.
  ExpectError<EVariantError>([] { TVariant(5)[0]; }, "Variant is not an array");
  EXPECT_THROW(TVariant().HighBound(1), EVariantError);
  EXPECT_THROW(TVariant("x").Redim(3), EVariantError);
}

TEST(VariantArray, RedimKeepsTheElementsThatRemain) {
  // Redim sets a new high bound for the last dimension and keeps the low bound and every element
  // that still fits. Here 4 adds two Empty elements, 0 keeps only "a", -1 leaves an empty list,
  // and -2 is refused.
  TVariant list = TVariant::ArrayOf({"a", "b", "c"});
  list.Redim(4);
  EXPECT_EQ(list.HighBound(1), 4);
  EXPECT_EQ(list[2].AsString(), "c");
  EXPECT_TRUE(list[4].IsEmpty());
  list.Redim(0);
  EXPECT_EQ(list[0].AsString(), "a");
  EXPECT_THROW(list[1], EVariantBadIndexError);
  list.Redim(-1);
  EXPECT_EQ(list.HighBound(1), -1);
  EXPECT_THROW(list.Redim(-2), EVariantError);

  // Only the last dimension (10..11) changes. Redim(12) adds column 12 and Redim(10) drops column
  // 11, and each kept element keeps its value.
  TVariant table = TVariant::Array({{0, 1}, {10, 11}});
  table.At({0, 10}) = "n0";
  table.At({1, 10}) = 100;
  table.At({0, 11}) = "n1";
  table.At({1, 11}) = 101;
  table.Redim(12);
  EXPECT_EQ(table.At({0, 11}).AsString(), "n1");
  EXPECT_EQ(table.At({1, 10}).AsInteger(), 100);
  EXPECT_TRUE(table.At({1, 12}).IsEmpty());
  table.Redim(10);
  EXPECT_EQ(table.At({1, 10}).AsInteger(), 100);
  EXPECT_THROW(table.At({0, 11}), EVariantBadIndexError);
}

TEST(Variant, InvokeOnAVariantWithoutAnObjectRaises) {
  // An empty variant and a dispatch variant holding a null object both refuse Invoke with an
  // invalid-operation error.
  EXPECT_THROW(TVariant().Invoke("Ping", {}), EVariantInvalidOpError);
  EXPECT_THROW(TVariant(std::shared_ptr<IAutomationObject>()).Invoke("Ping", {}),
               EVariantInvalidOpError);
}
