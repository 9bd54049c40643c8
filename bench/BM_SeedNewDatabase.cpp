// A new game.db created, seeded with every settings table from the
// attributes file in one transaction, and closed (so scrambled at rest):
// what the first start of the game pays. Goal: at most 50 ms.
//
// Uses the generated assets (<build>/assets/config/attributes.xml) when
// they exist; otherwise writes a fixture of the same make-up (5 generals,
// 8 soldier types, 7 enemy types, 12 items with 20 bonus rows, 10 skills).
// The label says which was used.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/data/AttrXmlParse.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/base/RefPtr.h"

namespace {

// Builds the document as plain text; attributesFile converts it before it reaches the disk. The
// order of the elements matters, because some of them carry no reference to the record they belong
// to.
std::string fixtureXml() {
    std::string x = "<attributes>\n";
    for (int g = 1; g <= 5; ++g) {
        x += "<myGeneral id=\"" + std::to_string(g) + "\" key=\"general" + std::to_string(g) +
             "\" hp=\"900\" lock=\"2\" moveSpeed=\"1.5\" name=\"R2VuZXJhbA==\" "
             "description=\"QSBnZW5lcmFsIG9mIHRoZSB3YWxs\" "
             "level=\"1\" leadership=\"12\" attackSpeed=\"0.8\" attackRange=\"120\" attackDamage=\"45\" "
             "coinMin=\"0\" "
             "coinMax=\"0\" unlockValue=\"300\" runTime=\"0.4\" attrackTime=\"0.5\" "
             "attrackEffectTime=\"0.6\" crit=\"0.1\" "
             "walkImage=\"animation/g-walk.plist\" attackImage=\"animation/g-attack.plist\" "
             "attackEffectImage=\"animation/g-effect.plist\"/>\n";
        // These elements hold no general id, so only their place after a general can tie them to
        // it. General 3 gets skills 5 and 6; the five generals together use ids 1 to 10, the same
        // ten that the skill loop below defines.
        x += "<skillId skillId=\"" + std::to_string(2 * g - 1) + "\"/><skillId skillId=\"" +
             std::to_string(2 * g) + "\"/>\n";
    }
    for (int s = 1; s <= 8; ++s) {
        x += "<mySoldier id=\"" + std::to_string(s) +
             "\" key=\"soldier\" hp=\"120\" lock=\"1\" moveSpeed=\"1\" name=\"U29sZGllcg==\" "
             "description=\"QSBzb2xkaWVy\" "
             "coinLv2=\"60\" coinLv3=\"90\" rateLv2=\"1.2\" rateLv3=\"1.5\" attackSpeed=\"1\" "
             "attackRange=\"90\" "
             "attackDamage=\"12\" coinMin=\"30\" coinMax=\"50\" unlockValue=\"0\" attrackTime=\"0.3\" "
             "attrackEffectTime=\"0.2\" crit=\"0.05\" attackImage=\"a.plist\" "
             "attackEffectImage=\"e.plist\"/>\n";
    }
    for (int e = 1; e <= 7; ++e) {
        x += "<enemy id=\"" + std::to_string(e) +
             "\" key=\"enemy\" hp=\"300\" moveSpeed=\"0.5\" name=\"RW5lbXk=\" description=\"QW4gZW5lbXk=\" "
             "attackSpeed=\"1.2\" attackRange=\"40\" attackDamage=\"9\" coinMin=\"5\" coinMax=\"8\" "
             "unlockValue=\"0\" "
             "runTime=\"0.7\" attrackTime=\"0.5\" attrackEffectTime=\"0.5\" crit=\"0\" walkImage=\"w.plist\" "
             "attackImage=\"a.plist\" attackEffectImage=\"e.plist\"/>\n";
    }
    x +=
        "<resource id=\"1\" key=\"mine\" hp=\"200\" genTime=\"4.5\" genMoney=\"12\" coinLv2=\"80\" "
        "coinLv3=\"120\" "
        "rateLv2=\"1.2\" rateLv3=\"1.4\" coinMin=\"60\" coinMax=\"60\" walkImage=\"mine.plist\"/>\n"
        "<protection id=\"1\" coin=\"20\" time=\"8\" rate=\"0.5\"/><repair id=\"1\" coin=\"0.5\" time=\"2\"/>"
        "<sell id=\"1\" rate=\"0.6\"/>\n";
    const char* kinds[] = {"weapon", "corselet", "helmet", "jewelry"};
    for (const char* kind : kinds) {
        // Ids restart at 1 for each kind, so an id names an item only together with its kind.
        for (int i = 1; i <= 3; ++i) {
            x += std::string("<") + kind + " id=\"" + std::to_string(i) +
                 "\" name=\"SXRlbQ==\" description=\"QW4gaXRlbQ==\" key=\"item.png\" unlockValue=\"50\" "
                 "lock=\"2\" "
                 "damage=\"5\" leaderShip=\"1\" range=\"3\" lives=\"1\" skillCoolTimePercent=\"5\"/>\n";
        }
        // The bonus rows name a soldier and an attribute but no item. Five for each of the four
        // kinds give the 20 rows, with soldier ids from 0 and attribute ids from 1.
        for (int a = 0; a < 5; ++a) {
            x += std::string("<") + kind + "AttData soliderId=\"" + std::to_string(a) + "\" attributId=\"" +
                 std::to_string(a + 1) + "\" value=\"1.5\"/>\n";
        }
    }
    for (int k = 1; k <= 10; ++k) {
        x += "<skill id=\"" + std::to_string(k) +
             "\" attrackRange=\"90\" attrackType=\"2\" shapeType=\"1\" value=\"1.5\" continueTime=\"4\" "
             "coolingTime=\"30\" key=\"skill\" description=\"U2tpbGw=\" animationName=\"burn\" "
             "enDes=\"Burns\" "
             "enName=\"Fire\" name=\"U2tpbGw=\"/>\n";
    }
    return x + "</attributes>\n";
}

struct Source {
    std::string path;
    bool generated = false;
};

// Prefers the attributes file of the build and writes the fixture into tempDir only when there is
// none. The folder must exist already and stay until the file has been parsed.
Source attributesFile(const std::string& tempDir) {
    const std::string generated = std::string(SW_BINARY_DIR) + "/assets/config/attributes.xml";
    if (std::filesystem::exists(generated)) return {generated, true};
    std::string xml = fixtureXml();
    // The text is converted in place, with its length unchanged, because the file on disk has to
    // be in the stored form rather than plain XML. Writing it unconverted would give the parser a
    // different kind of file from the one it gets here.
    DataSecurity::getDataSecurity()->fileDecryBuf(xml.data(), xml.size());
    const std::string path = tempDir + "/attributes.xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed back.
    std::ofstream(path, std::ios::binary) << xml;
    return {path, false};
}

// The insert method is passed as a member pointer, which lets one loop serve several tables. The
// parentheses around db.*insert are required, since a call binds tighter than the .* operator.
template <class T>
void seedList(MyDbUtil& db, const fw::Vector<T>& list, bool (MyDbUtil::*insert)(const T*)) {
    for (const T* record : list) (db.*insert)(record);
}

// Every settings table from the parsed file, the way a first start fills them.
void seed(MyDbUtil& db, const AttrXmlParse& attrs) {
    // A single transaction covers all the tables, so the run pays for one commit instead of one
    // for each row. The commit has to come before closeDb.
    db.beginTransaction();
    seedList<MyGeneralAttribute>(db, attrs.getGenerals(), &MyDbUtil::insertGeneral);
    // A null list means that there are no skill links to write, so it is tested before it is
    // dereferenced.
    if (attrs.getMensSkills()) {
        for (const MensSkill* m : *attrs.getMensSkills())
            db.insertMensSkill(m->skillTypeId, m->peopleId, m->skillId);
    }
    seedList<MySoliderAttribute>(db, attrs.getSoldiers(), &MyDbUtil::insertSolider);
    seedList<EnemyAttribute>(db, attrs.getEnemies(), &MyDbUtil::insertEnemy);
    db.insertResource(attrs.getResource());
    // The parameter is generic so that the four getters may return different list types, provided
    // their elements convert to the common item type.
    auto items = [&](const auto& list) {
        for (EquipmentBaseAttribute* item : list) {
            db.insertEquip(item);
            if (!item->additions) continue;
            for (EquipsAddition* a : *item->additions) {
                // Each bonus row is stamped with the type and id of its item before it is
                // inserted, since the id alone repeats across kinds. This writes into the parsed
                // records, which later iterations use again; they store the same values, so the
                // repeat changes nothing.
                a->equiptypeid = item->type;
                a->equiptid = item->id;
                db.insertEquipsAddition(a);
            }
        }
    };
    items(attrs.getHelmets());
    items(attrs.getAccessories());
    items(attrs.getArms());
    items(attrs.getCloths());
    seedList<MySkillAttribute>(db, attrs.getSkills(), &MyDbUtil::insertSkill);
    const ProtectionAttribute* p = attrs.getProtection();
    // Values go in by position, and the protection's coin comes last although the XML lists it
    // first. With the fixture this gives 0.5, 0.6, 8, 0.5, 20. A missing repair, sell or
    // protection record yields zeros.
    db.insertOther(OtherData{attrs.getRepair() ? attrs.getRepair()->coin : 0,
                             attrs.getSell() ? attrs.getSell()->rate : 0, p ? p->time : 0, p ? p->rate : 0,
                             p ? float(p->coin) : 0});
    db.insertGloble(GlobleData{1, 1, 100, 0});
    // The version goes into the same transaction as the data, so it is committed together with the
    // rows. The check after the timed loop reads it back.
    db.insertSqlVersion(MyDbUtil::kCurrentVersion);
    db.commitTransaction();
    db.closeDb();
}

void BM_SeedNewDatabase(benchmark::State& state) {
    char pattern[] = "/tmp/sw-bench-seed-XXXXXX";
    // mkdtemp replaces the X characters in its argument with the chosen name, so the pattern must
    // be a writable array and not a pointer to a literal.
    const std::string dir = mkdtemp(pattern);
    const Source source = attributesFile(dir);
    // Parsed once, before the loop, so the timing covers the database work and not the XML. The
    // reference keeps the records alive for all iterations.
    fw::RefPtr<AttrXmlParse> attrs = AttrXmlParse::parserWithFile(source.path);
    if (!attrs) {
        state.SkipWithError("attributes file does not parse");
        return;
    }
    const std::string dbPath = dir + "/game.db";
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the last file is not timed. It makes every iteration start from nothing; on the
        // first one there is no file, and remove then just returns false.
        std::filesystem::remove(dbPath);
        state.ResumeTiming();
        // Created inside the timed part, so that opening, seeding, closing and destroying the
        // object are all measured.
        MyDbUtil db(dbPath);
        seed(db, *attrs);
    }
    {
        // A fresh object reads the file again, which shows that the rows outlived the close. The
        // inner scope ends its use of the file before the folder is deleted.
        MyDbUtil check(dbPath);
        if (check.getSqlVersion() != MyDbUtil::kCurrentVersion || !check.getGeneral() || !check.getEquip()) {
            state.SkipWithError("the database was not seeded");
        }
    }
    state.SetLabel(source.generated ? "generated assets" : "fixture attributes file");
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_SeedNewDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
