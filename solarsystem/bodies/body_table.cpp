/*
 * Holds the program-wide body table and the separate storage its records point into, the key-name
 * array, and small lookups that turn a body index or a record into a key name, a display name or a
 * 3-D model number. The key-name and model lookups test the range before touching the table, so
 * they answer for any integer. An internal reader gives the observer's sky code positions,
 * centres, visibility, orientations, rotation rates and raw record bytes through
 * observer::BodyTableAccess, and RegisterBodyTableAccess installs it. The reader dereferences each
 * record's position and orientation pointers, so the records must already point into
 * BodyTableStorage before the sky code reads them.
 */
#include "solarsystem/bodies/body_table.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/string_table.h"
#include "foundation/text/translation.h"

namespace solarsystem {

// The records hold pointers into these arrays, not copies of them. A caller can therefore save and
// restore the whole struct by value without touching any record, and every record's pointer stays
// valid because the object has static storage and lives for the whole program.
BodyStorage BodyTableStorage;
// Static storage makes every record zero before InitBodyTable runs, so each position and
// orientation pointer is null and each index is 0 until start-up fills the table.
BodyTableArray BodyTable;

// Italian names for bodies 0 to 37 ("B" the barycentre); the satellites carry their system.
const std::array<std::string_view, kBodyCount> BodyKeyNames = {"Sole",
                                                               "Mercurio",
                                                               "Venere",
                                                               "Terra",
                                                               "Marte",
                                                               "Giove",
                                                               "Saturno",
                                                               "Urano",
                                                               "Nettuno",
                                                               "Plutone",
                                                               "Luna",
                                                               "B",
                                                               "Mima",
                                                               "Encelado",
                                                               "Teti",
                                                               "Dione",
                                                               "Rea",
                                                               "Titano",
                                                               "Iperione",
                                                               "Giapeto",
                                                               "Miranda",
                                                               "Ariel",
                                                               "Umbriel",
                                                               "Titania",
                                                               "Oberon",
                                                               "Caronte",
                                                               "Io",
                                                               "Europa",
                                                               "Ganimede",
                                                               "Callisto",
                                                               "Phobos",
                                                               "Deimos",
                                                               "Tritone",
                                                               "Nereide",
                                                               "Haumea",
                                                               "Makemake",
                                                               "Eris",
                                                               "Ceres",
                                                               "Amalthea_Jup",
                                                               "Himalia_Jup",
                                                               "Elara_Jup",
                                                               "Pasiphae_Jup",
                                                               "Sinope_Jup",
                                                               "Lysithea_Jup",
                                                               "Carme_Jup",
                                                               "Ananke_Jup",
                                                               "Leda_Jup",
                                                               "Thebe_Jup",
                                                               "Adrastea_Jup",
                                                               "Metis_Jup",
                                                               "Callirrhoe_Jup",
                                                               "Themisto_Jup",
                                                               "Magaclite_Jup",
                                                               "Taygete_Jup",
                                                               "Chaldene_Jup",
                                                               "Harpalyke_Jup",
                                                               "Kalyke_Jup",
                                                               "Iocaste_Jup",
                                                               "Erinome_Jup",
                                                               "Isonoe_Jup",
                                                               "Praxidike_Jup",
                                                               "Autonoe_Jup",
                                                               "Thyone_Jup",
                                                               "Hermippe_Jup",
                                                               "Aitne_Jup",
                                                               "Eurydome_Jup",
                                                               "Euanthe_Jup",
                                                               "Euporie_Jup",
                                                               "Orthosie_Jup",
                                                               "Sponde_Jup",
                                                               "Kale_Jup",
                                                               "Pasithee_Jup",
                                                               "Arche_Jup",
                                                               "Eukelade_Jup",
                                                               "S/2003J2_Jup",
                                                               "S/2003J3_Jup",
                                                               "S/2003J4_Jup",
                                                               "S/2003J5_Jup",
                                                               "Helike_Jup",
                                                               "Aoede_Jup",
                                                               "Hegemone_Jup",
                                                               "S/2003J9_Jup",
                                                               "S/2003J10_Jup",
                                                               "Kallichore_Jup",
                                                               "S/2003J12_Jup",
                                                               "Cyllene_Jup",
                                                               "Kore_Jup",
                                                               "S/2003J15_Jup",
                                                               "S/2003J16_Jup",
                                                               "Herse_Jup",
                                                               "S/2003J18_Jup",
                                                               "S/2003J19_Jup",
                                                               "Carpo_Jup",
                                                               "Mneme_Jup",
                                                               "Thelxinoe_Jup",
                                                               "S/2003J23_Jup",
                                                               "Phoebe_Sat",
                                                               "Janus_Sat",
                                                               "Epimetheus_Sat",
                                                               "Helene_Sat",
                                                               "Telesto_Sat",
                                                               "Calypso_Sat",
                                                               "Atlas_Sat",
                                                               "Prometheus_Sat",
                                                               "Pandora_Sat",
                                                               "Pan_Sat",
                                                               "Ymir_Sat",
                                                               "Paaliaq_Sat",
                                                               "Tarvos_Sat",
                                                               "Ijiraq_Sat",
                                                               "Suttungr_Sat",
                                                               "Kiviuq_Sat",
                                                               "Mundilfari_Sat",
                                                               "Albiorix_Sat",
                                                               "Skathi_Sat",
                                                               "Erriapus_Sat",
                                                               "Siarnaq_Sat",
                                                               "Thrymr_Sat",
                                                               "Narvi_Sat",
                                                               "Hyrrokkin_Sat",
                                                               "Kari_Sat",
                                                               "Loge_Sat",
                                                               "Skoll_Sat",
                                                               "Surtur_Sat",
                                                               "Anthe_Sat",
                                                               "Jarnsaxa_Sat",
                                                               "Greip_Sat",
                                                               "Tarqeq_Sat",
                                                               "Aegaeon_Sat",
                                                               "S/2006_S1_Sat",
                                                               "S/2006_S3_Sat",
                                                               "S/2007_S2_Sat",
                                                               "S/2007_S3_Sat",
                                                               "Methone_Sat",
                                                               "Pallene_Sat",
                                                               "Polydeuces_Sat",
                                                               "Daphnis_Sat",
                                                               "S/2004_S7_Sat",
                                                               "Fornjot_Sat",
                                                               "Farbauti_Sat",
                                                               "Aegir_Sat",
                                                               "Bebhionn_Sat",
                                                               "S/2004_S12_Sat",
                                                               "S/2004_S13_Sat",
                                                               "Hati_Sat",
                                                               "Bergelmir_Sat",
                                                               "Fenrir_Sat",
                                                               "S/2004_S17_Sat",
                                                               "Bestla_Sat",
                                                               "Cordelia_Ura",
                                                               "Ophelia_Ura",
                                                               "Bianca_Ura",
                                                               "Cressida_Ura",
                                                               "Desdemona_Ura",
                                                               "Juliet_Ura",
                                                               "Portia_Ura",
                                                               "Rosalind_Ura",
                                                               "Belinda_Ura",
                                                               "Puck_Ura",
                                                               "Caliban_Ura",
                                                               "Sycorax_Ura",
                                                               "Prospero_Ura",
                                                               "Setebos_Ura",
                                                               "Stephano_Ura",
                                                               "Trinculo_Ura",
                                                               "Francisco_Ura",
                                                               "Margaret_Ura",
                                                               "Ferdinand_Ura",
                                                               "Perdita_Ura",
                                                               "Mab_Ura",
                                                               "Cupid_Ura",
                                                               "Naiad_Nep",
                                                               "Thalassa_Nep",
                                                               "Despina_Nep",
                                                               "Galatea_Nep",
                                                               "Larissa_Nep",
                                                               "Proteus_Nep",
                                                               "Halimede_Nep",
                                                               "Psamathe_Nep",
                                                               "Sao_Nep",
                                                               "Laomedeia_Nep",
                                                               "Neso_Nep",
                                                               "Nix_Plu",
                                                               "Hydra_Plu",
                                                               "Hi'iaka_Hau",
                                                               "Namaka_Hau",
                                                               "Dysnomia_Eri"};

// Works from record.index alone. A record copied elsewhere, or read from saved bytes, therefore
// answers with the same name as the one it was copied from.
void CopyBodyKeyName(std::span<char> buffer, const BodyRecord& record) {
    // Without this return, buffer.size() - 1 would wrap to the largest size_t for an empty span,
    // and the terminator write below would fall outside it.
    if (buffer.empty()) return;
    // An index outside 0 to 186 gives an empty view, so only the terminator is written. A record
    // still zeroed from static storage has index 0 and gets body 0's name.
    const std::string_view name = IsBodyIndex(record.index) ? BodyKeyNames[record.index] : std::string_view();
    // Truncation keeps one byte for the terminator. For example, an 8-byte buffer and "Mercurio"
    // (8 chars) give n = min(8, 7) = 7, so the buffer holds "Mercuri" and a zero. A 15-byte buffer
    // fits any name, since none is longer than 14.
    const size_t n = std::min(name.size(), buffer.size() - 1);
    // Skipped when n is 0, because an empty string_view's data() need not point anywhere and
    // memcpy must not be handed such a pointer.
    if (n > 0) std::memcpy(buffer.data(), name.data(), n);
    // A string_view carries no terminator of its own, so it is always written here, at index n (0
    // for an empty name).
    buffer[n] = '\0';
}

// Same range rule as CopyBodyKeyName but with no truncation. An index outside the table gives an
// empty string rather than tripping the table's assert.
std::string BodyKeyName(int32_t i) { return IsBodyIndex(i) ? std::string(BodyKeyNames[i]) : std::string(); }

// Uses the index stored in the record, not its place in BodyTable. Unlike the key-name lookups, it
// passes that index to BodyName without a range test of its own.
std::string ObjectBodyName(const BodyRecord& record) { return BodyName(record.index); }

// The range test comes before operator[], so an out-of-range index returns -1 instead of hitting
// the assert. The caller cannot tell that result apart from a body that has no model.
int32_t BodyShapeIndex(int32_t i) { return IsBodyIndex(i) ? BodyTable[i].shapeIndex : -1; }

}  // namespace solarsystem

namespace solarsystem {
namespace {

// What the observer's sky code reads of the table.
class BodyTableReader final : public observer::BodyTableAccess {
  public:
    // Dereferences the record's pointer and returns the vector by value, so the caller gets a
    // snapshot of BodyTableStorage as it stands now. Like the other reader methods, it does no
    // range test beyond operator[]'s assert.
    Vector3d Position(int32_t body) const override { return *BodyTable[body].position; }
    // The body the orbit is computed about, as stored in the record.
    int32_t CentreBody(int32_t body) const override { return BodyTable[body].centreBody; }
    // Any non-zero value of shown counts as true, not just 1.
    bool ShownOnItsOwn(int32_t body) const override { return BodyTable[body].shown != 0; }
    // Returned by value from the pointed-to storage, like Position. It is the matrix that takes
    // the internal frame to the body-fixed frame.
    Matrix3 Orientation(int32_t body) const override { return *BodyTable[body].orientation; }
    // Degrees per day, straight from the record with no conversion.
    double RotationRate(int32_t body) const override { return BodyTable[body].meridianRate; }
    // A view of exactly sizeof(BodyRecord) bytes over the live record, including any padding and
    // the raw pointer values. The bytes therefore hold addresses into BodyTableStorage, not the
    // vectors and matrices themselves, and they change as the table is recomputed.
    std::span<const std::byte> RecordBytes(int32_t body) const override {
        // A one-element fixed-extent span over the record lets as_bytes give a size that covers
        // that whole record and nothing past it.
        return std::as_bytes(std::span<const BodyRecord, 1>(&BodyTable[body], 1));
    }
};

// Stateless, and it reads only the global table. One const object at namespace scope is enough,
// and its address stays valid for the whole program after registration.
const BodyTableReader TheReader;

}  // namespace

// Hands the sky code the address of the reader. After this call, observer reads go to BodyTable,
// so the records must be filled before the sky code first asks for a body.
void RegisterBodyTableAccess() { observer::SetBodyTableAccess(&TheReader); }

}  // namespace solarsystem
