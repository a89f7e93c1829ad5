/*
 * Checks how a command-line list of addresses is read. One set of cases gives lists that must be
 * accepted, with the addresses expected; the other gives lists that must raise a usage error whose
 * message quotes the faulty piece.
 */
#include "cli/address_list.h"
#include "cli/read_command.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct ListCase {
    const char* text;
    // In the order first named, without sorting: "12,3" stays 12, 3. Repeats are dropped, so
    // "1-3,2-4" gives 1 to 4 once each.
    QList<int> addresses;
};

class AddressListTest : public testing::TestWithParam<ListCase> {};

TEST_P(AddressListTest, GivesTheAddressesInOrderOnce)
{
    EXPECT_EQ(ParseAddressList(QString::fromUtf8(GetParam().text)), GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(Lists, AddressListTest,
                         testing::Values(ListCase{"7", {7}}, ListCase{"1-5,7,12", {1, 2, 3, 4, 5, 7, 12}},
                                         ListCase{"12,3", {12, 3}}, ListCase{" 2 - 4 , 31", {2, 3, 4, 31}},
                                         ListCase{"3-3", {3}}, ListCase{"1-3,2-4", {1, 2, 3, 4}},
                                         ListCase{"1-31", [] {
                                                      // Built by a loop in a lambda called on the spot; 1
                                                      // and 31 are the lowest and highest addresses
                                                      // accepted.
                                                      QList<int> all;
                                                      for (int a = 1; a <= 31; ++a)
                                                          all.append(a);
                                                      return all;
                                                  }()}));

struct BadCase {
    const char* text;
    // For a range it may be one end or the whole piece: "1-32" names 32, but "5-2" is named
    // entire, since its order is what is wrong.
    const char* named; // the message names this
};

class BadAddressListTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadAddressListTest, IsAUsageErrorNamingThePiece)
{
    try {
        ParseAddressList(QString::fromUtf8(GetParam().text));
        // Reached when the list is accepted without an exception, which would otherwise pass
        // unnoticed.
        FAIL() << "accepted " << GetParam().text;
    } catch (const UsageError& error) {
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(GetParam().named))) << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, BadAddressListTest,
                         testing::Values(BadCase{"40", "40"}, BadCase{"0", "0"}, BadCase{"1-32", "32"},
                                         BadCase{"5-2", "5-2"}, BadCase{"1,,2", "1,,2"}, BadCase{"", "empty"},
                                         BadCase{"a", "\"a\""}, BadCase{"1-", "\"\""}, BadCase{"-3", "-3"},
                                         BadCase{"+3", "+3"}, BadCase{"1.5", "1.5"}));

} // namespace
