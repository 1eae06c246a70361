// SPDX-License-Identifier: MIT
#include "propertyspies.h"

#include <QColor>
#include <QMetaProperty>

namespace cltest {

// Compares property values by meaning and records the notify signals of an object. NotifySpies
// connects a spy for each property when built, so it must exist before the write under test; Fired
// then reports the emissions and checks their arguments through SameValue. ExpectSignals runs that
// sequence for one property, while ExpectReadsAs checks only the value read back.
bool SameValue(const QVariant& a, const QVariant& b) {
    auto isEnum = [](const QVariant& v) {
        return v.metaType().flags().testFlag(QMetaType::IsEnumeration);
    };
    // One enumeration is enough: the int 2 equals an enumerator of value 2.
    if (isEnum(a) || isEnum(b)) return a.toInt() == b.toInt();
    const QMetaType color = QMetaType::fromType<QColor>();
    // Comparing rgba() lets a colour built from HSV equal the same one built from RGB, which
    // QColor's own comparison would not.
    if (a.metaType() == color || b.metaType() == color)
        return a.metaType() == b.metaType() && a.value<QColor>().rgba() == b.value<QColor>().rgba();
    return a == b;
}

std::string ValueText(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QColor>())
        return v.value<QColor>().name(QColor::HexArgb).toStdString();
    return v.toString().toStdString();
}

NotifySpies::NotifySpies(QObject& object) : object_(object) {
    const QMetaObject* meta = object.metaObject();
    // Starting at propertyOffset() leaves out inherited properties, such as those of QWidget.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        EXPECT_TRUE(p.hasNotifySignal()) << p.name() << " has no notify signal";
        // EXPECT_TRUE does not stop the constructor, so a property without a signal is skipped
        // here.
        if (p.hasNotifySignal())
            spies_[p.name()] = std::make_unique<QSignalSpy>(&object, p.notifySignal());
    }
}

std::vector<std::string> NotifySpies::Fired() const {
    std::vector<std::string> names;
    for (const auto& [name, spy] : spies_) {
        for (int i = 0; i < spy->count(); ++i) {
            names.push_back(name);
            // Read now, not at emission: after changes to 2 and then 3, the first emission's 2
            // fails against 3. Each signal must carry an argument, as at(0) needs one.
            const QVariant now = object_.property(name.c_str());
            EXPECT_TRUE(SameValue(spy->at(i).at(0), now))
                << name << " signalled " << ValueText(spy->at(i).at(0)) << ", reads "
                << ValueText(now);
        }
    }
    return names;
}

void NotifySpies::Clear() {
    // Drops the recorded emissions only; the spies stay connected.
    for (auto& entry : spies_) entry.second->clear();
}

std::vector<std::string> NotifySpies::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : spies_) names.push_back(entry.first);
    return names;
}

void ExpectReadsAs(QObject& object, const char* property, const QVariant& written,
                   const QVariant& read) {
    // setProperty returns false for an undeclared property or a value that cannot be converted.
    EXPECT_TRUE(object.setProperty(property, written));
    EXPECT_TRUE(SameValue(object.property(property), read))
        << "reads " << ValueText(object.property(property));
}

void ExpectSignals(QObject& object, const char* property, const QVariant& changed,
                   const std::vector<std::string>& signalled,
                   const std::vector<QVariant>& unchanged) {
    NotifySpies spies(object);
    object.setProperty(property, changed);
    EXPECT_EQ(spies.Fired(), signalled);
    // Without this the emissions of the first write would be reported again below.
    spies.Clear();
    for (const QVariant& again : unchanged) {
        SCOPED_TRACE(ValueText(again));
        object.setProperty(property, again);
        EXPECT_EQ(spies.Fired(), std::vector<std::string>{});
    }
}

}  // namespace cltest
