#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace strativa {

class Database;

// A chemical's identity beyond its name: its CAS number (CHEMICAL.CAS) and the other names it goes
// by (ChemicalSynonym). A name means one chemical: no synonym is another chemical's name or
// synonym, letter case ignored (the program's name folding). Writes run in one WriteTransaction
// (joining an open one); a refused write throws Error and changes nothing.

// The stored CAS number, or "" when the chemical has none.
QString chemicalCas(Database& db, int chemicalId);
// The chemical's synonyms, in the order they were entered.
QStringList chemicalSynonyms(Database& db, int chemicalId);
// Every chemical's synonyms by its code, each list in the order entered.
QHash<int, QStringList> allChemicalSynonyms(Database& db);

// Sets the CAS number (trimmed; empty removes it). A malformed number or a wrong check digit
// throws Error saying what is wrong and at which position; a number another chemical has throws
// Error naming that chemical.
void setChemicalCas(Database& db, int chemicalId, const QString& cas);

// Replaces the chemical's synonyms: each trimmed, empty ones and repeats (letter case ignored) left
// out, as is the chemical's own name. A synonym that is another chemical's name or synonym throws
// Error naming that chemical.
void setChemicalSynonyms(Database& db, int chemicalId, const QStringList& synonyms);

// Throws Error when name (trimmed) is a synonym of a chemical other than exceptChemicalId, naming
// that chemical: a chemical may not be named after another one's synonym.
void checkChemicalNameFree(Database& db, const QString& name, int exceptChemicalId);

// The checks of setChemicalCas, setChemicalSynonyms and checkChemicalNameFree for a chemical named
// name (stored or about to be: chemicalId may be a key not used yet), without writing anything.
void checkChemicalIdentity(Database& db, int chemicalId, const QString& name, const QString& cas,
                           const QStringList& synonyms);

// "PCE; Perchloroethylene" <-> {"PCE", "Perchloroethylene"}: the form files and the editor use.
QString joinSynonyms(const QStringList& synonyms);
QStringList splitSynonyms(const QString& text);

// How a typed name found a chemical.
struct ChemicalMatch {
    enum By { None, Name, Synonym, Cas, Ambiguous };
    By by = None;
    int id = -1;
    QString name;      // the chemical's stored name
    QString matched;   // the stored text that matched (the name, the synonym or the CAS number)
    QList<int> ids;    // Ambiguous: every chemical the text may mean
    QStringList names; // Ambiguous: their names, in the order of ids

    bool found() const { return by == Name || by == Synonym || by == Cas; }
};

// The chemical a user means by text: its stored name, one of its synonyms or its CAS number (the
// catalogue's, else the one its Chemical Properties rows record), trimmed, letter case ignored.
// A text that names several chemicals gives Ambiguous; none gives None.
ChemicalMatch findChemical(Database& db, const QString& text);

// Every name and synonym of the catalogue with the chemical it names, for suggestions and searches.
struct ChemicalName {
    QString text; // a stored name or synonym
    int id = -1;
    QString chemical; // the chemical's stored name (== text for a name)
    bool synonym = false;
};
QList<ChemicalName> allChemicalNames(Database& db);

} // namespace strativa
