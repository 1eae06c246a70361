// SPDX-License-Identifier: MIT
#pragma once

// Checks on Qt properties: values compared as what they mean, and a spy on
// every notify signal of an object.

#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>
#include <QVariant>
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

}  // namespace cltest
