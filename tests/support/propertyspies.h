// SPDX-License-Identifier: MIT
#pragma once

// Checks on Qt properties: values compared as what they mean, and a spy on
// every notify signal of an object.

#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>
#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cltest {

// Enumerations compare by number, colours by RGB and alpha, the rest as
// QVariant does: a written and a read form of one value may differ in type.
bool SameValue(const QVariant& a, const QVariant& b);
// A value for failure messages.
std::string ValueText(const QVariant& v);

// A spy on the notify signal of each property the object's class declares,
// by property name.
class NotifySpies {
public:
    explicit NotifySpies(QObject& object);
    // The names whose signal fired, once per emission, in name order. Each
    // emission's argument must be what the property reads now.
    std::vector<std::string> Fired() const;
    void Clear();
    // The properties spied on.
    std::vector<std::string> Names() const;

private:
    QObject& object_;
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

// Writes `written` to the property and expects it to read as `read`.
void ExpectReadsAs(QObject& object, const char* property, const QVariant& written,
                   const QVariant& read);

// Writes `changed` and expects the signals of `signalled` (in name order);
// then writes each of `unchanged`, which must signal nothing.
void ExpectSignals(QObject& object, const char* property, const QVariant& changed,
                   const std::vector<std::string>& signalled,
                   const std::vector<QVariant>& unchanged);

// Expects a row, by its `property`, for each property `probe` spies on.
template <typename Rows>
void ExpectARowForEachProperty(QObject& probe, const Rows& rows) {
    std::vector<std::string> covered;
    for (const auto& row : rows) covered.push_back(row.property);
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, NotifySpies(probe).Names()) << "every property has its row";
}

}  // namespace cltest
