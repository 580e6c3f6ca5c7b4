#!/usr/bin/env python3
"""Writes solarsystem/generated/moon_elements.cpp, the 169 rows of satellite mean elements.

Sources, per row (the row's comment in the output names it):
  - published telling rows (Io, Amalthea, Callirrhoe, Janus, Ariel, Triton, Nereid, Hi'iaka)
    and the physical values of Amalthea and Himalia: the table below, verbatim;
  - ssystem_major.ini of the Debian package stellarium-data 0.22.2 (GPL-2-or-later): orbits and
    physical values of 38 minor satellites. Its entries refer to different planes and some
    inclinations are in radians; every group (parent, epoch) is settled by requiring the orbit
    pole of its inner regular satellites to lie within 1 degree of the planet's pole (of
    Charon's orbit pole for Nix and Hydra). Entries that fail count as having no source;
  - Charon (row 163): the program's own circular model of Charon, exactly;
  - fitted_rows.txt beside this script: the orbits of the major satellites (rows 1-3, 62-69 and
    124-127), fitted by fit_major_moons to the program's own theories (E2x3, TASS 1.7, GUST86);
    their physical columns stay as below (no operation reads them for these rows);
  - extra_rows.txt beside this script: later additions;
  - anything else has no reachable source and gets a = 1e-6 km, e = 0, radii 1000 m and
    V(1,0) 30: the satellite stays at its planet's centre and is never resolved or seen.

Usage: make_moon_elements.py <ssystem_major.ini> <output.cpp>
"""
import configparser
import math
import os
import sys

D = math.pi / 180.0

NAMES = """Io, Europa, Ganymede, Callisto, Amalthea, Himalia, Elara, Pasiphae, Sinope, Lysithea,
Carme, Ananke, Leda, Thebe, Adrastea, Metis, Callirrhoe, Themisto, Magaclite, Taygete, Chaldene,
Harpalyke, Kalyke, Iocaste, Erinome, Isonoe, Praxidike, Autonoe, Thyone, Hermippe, Aitne,
Eurydome, Euanthe, Euporie, Orthosie, Sponde, Kale, Pasithee, Arche, Eukelade, S/2003J2,
S/2003J3, S/2003J4, S/2003J5, Helike, Aoede, Hegemone, S/2003J9, S/2003J10, Kallichore,
S/2003J12, Cyllene, Kore, S/2003J15, S/2003J16, Herse, S/2003J18, S/2003J19, Carpo, Mneme,
Thelxinoe, S/2003J23, Mimas, Enceladus, Tethys, Dione, Rhea, Titan, Hyperion, Iapetus, Phoebe,
Janus, Epimetheus, Helene, Telesto, Calypso, Atlas, Prometheus, Pandora, Pan, Ymir, Paaliaq,
Tarvos, Ijiraq, Suttungr, Kiviuq, Mundilfari, Albiorix, Skathi, Erriapus, Siarnaq, Thrymr,
Narvi, Hyrrokkin, Kari, Loge, Skoll, Surtur, Anthe, Jarnsaxa, Greip, Tarqeq, Aegaeon,
S/2006_S1, S/2006_S3, S/2007_S2, S/2007_S3, Methone, Pallene, Polydeuces, Daphnis, S/2004_S7,
Fornjot, Farbauti, Aegir, Bebhionn, S/2004_S12, S/2004_S13, Hati, Bergelmir, Fenrir,
S/2004_S17, Bestla, Ariel, Umbriel, Titania, Oberon, Miranda, Cordelia, Ophelia, Bianca,
Cressida, Desdemona, Juliet, Portia, Rosalind, Belinda, Puck, Caliban, Sycorax, Prospero,
Setebos, Stephano, Trinculo, Francisco, Margaret, Ferdinand, Perdita, Mab, Cupid, Triton,
Nereid, Naiad, Thalassa, Despina, Galatea, Larissa, Proteus, Halimede, Psamathe, Sao,
Laomedeia, Neso, Charon, Nix, Hydra, Hi'iaka, Namaka, Dysnomia"""
NAMES = [n.strip() for n in NAMES.replace("\n", " ").split(",")]
assert len(NAMES) == 169


def parent_of(row):
    if row <= 61: return 5
    if row <= 122: return 6
    if row <= 149: return 7
    if row <= 162: return 8
    if row <= 165: return 9
    if row <= 167: return 34
    return 36


# Poles of the parents at J2000 (degrees), as in the body table; Pluto's satellites: the
# orbit pole of Charon.
PARENT_POLE = {5: (268.05, 64.49), 6: (40.589, 83.537), 7: (257.311, -15.175), 8: (299.36, 43.46),
               9: (133.02, -9.09)}

# Telling rows: parent, kind, epoch, a, e, omega0, M0, i, node0, n, P_omega, P_node, alphaL, deltaL
TELLING = {
    0: (0, 2450449.5, 421800, 0.0041, 84.129, 342.021, 0.036, 43.977, 203.4889583, 1.625, -7.42, 268.057, 64.495),
    4: (0, 2450449.5, 181400, 0.0032, 155.873, 185.194, 0.38, 108.946, 722.6317143, 0.196, -0.393, 268.057, 64.495),
    16: (1, 2452400.5, 24102000, 0.2829, 30.401, 152.816, 147.155, 291.872, 0.4744545, 119.98, 89, 0, 0),
    71: (2, 2453005.5, 151460, 0.0068, 241.778, 242.754, 0.163, 46.899, 518.2388834, 0.241, -0.482, 0, 0),
    123: (4, 2444239.5, 190900, 0.0012, 115.349, 39.481, 0.041, 22.394, 142.8356579, 28.788, -57.248, 0, 0),
    150: (0, 2451545.0, 354759, 0, 66.142, 352.257, 156.865, 177.608, 61.2572638, 386.371, 687.446, 299.456, 43.414),
    151: (0, 2451545.0, 5513818, 0.7507, 281.117, 216.692, 7.09, 335.57, 0.9996276, 8091.45, -9455.73, 269.302, 69.117),
    166: (1, 2454615.0, 49880, 0.0513, 154.1, 152.8, 126.356, 206.766, 7.328990228, 0, 0, 0, 0),
}
# Rows that our own satellite models give exactly: Charon's circular orbit in the J2000 ecliptic.
OWN_MODELS = {
    163: (1, 2452641.948335551, 19405.0, 0.0, 0.0, 227.3064209706012, 115.6023365222061, 228.3285479158583,
          56.3623208840897, 0, 0, 0, 0),
}
# Physical columns given verbatim: alpha0, alpha1, delta0, delta1, W0, Wdot, GM, V, r1, r2, r3
PHYSICAL = {
    4: (268.05, -0.009, 64.49, 0.003, 231.67, 722.631456, 1.38e8, 7.5, 125000, 64000, 73000),
    5: (-1, 0, 0, 0, 0, 0, 4.5e8, 8.02, 85000, 85000, 85000),
}
NO_ROTATION = (-1.0, 0.0, 0.0, 0.0, 0.0, 0.0)
PLACEHOLDER_PHYSICAL = (-1, 0, 0, 0, 0, 0, 0.0, 30.0, 1000.0, 1000.0, 1000.0)

# Satellites of the source file used, and those that decide the plane of their group.
SOURCE_NAMES = """Metis Adrastea Amalthea Thebe Himalia Elara Lysithea Leda Ananke Carme Pasiphae
Sinope Pan Atlas Prometheus Pandora Epimetheus Janus Phoebe Cordelia Ophelia Cressida Desdemona
Juliet Puck Naiad Thalassa Despina Galatea Larissa Proteus Halimede Psamathe Sao Laomedeia Neso
Nix Hydra""".split()
REGULAR = set("""Metis Adrastea Amalthea Thebe Pan Atlas Prometheus Pandora Epimetheus Janus
Cordelia Ophelia Cressida Desdemona Juliet Puck Naiad Thalassa Despina Galatea Larissa Proteus Nix
Hydra""".split())


# --- vectors in the usual right-handed order (X equinox, Y RA 90, Z north pole) ---
def unit_radec(ra, dec):
    return (math.cos(dec * D) * math.cos(ra * D), math.cos(dec * D) * math.sin(ra * D), math.sin(dec * D))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def norm(a):
    n = math.sqrt(dot(a, a))
    return tuple(x / n for x in a)


def scale(s, a):
    return tuple(s * x for x in a)


def add(*vs):
    return tuple(sum(c) for c in zip(*vs))


EPS = 84381.406173 / 3600.0
ECL_POLE = (0.0, -math.sin(EPS * D), math.cos(EPS * D))


def plane_axes(pole, x_dir):
    z = norm(pole)
    x = norm(add(x_dir, scale(-dot(x_dir, z), z)))
    return x, cross(z, x), z


def ecliptic_axes():
    return plane_axes(ECL_POLE, (1.0, 0.0, 0.0))


def equator_axes(ra, dec, x_on="equator"):
    pole = unit_radec(ra, dec)
    ref = (0.0, 0.0, 1.0) if x_on == "equator" else ECL_POLE
    return plane_axes(pole, cross(ref, pole))


def orbit_vectors(axes, i, node, omega):
    """Periapsis direction, its in-plane perpendicular, and the orbit pole, in J2000."""
    x, y, z = axes
    n = add(scale(math.cos(node * D), x), scale(math.sin(node * D), y))
    m = add(scale(-math.cos(i * D) * math.sin(node * D), x), scale(math.cos(i * D) * math.cos(node * D), y),
            scale(math.sin(i * D), z))
    p = add(scale(math.cos(omega * D), n), scale(math.sin(omega * D), m))
    q = add(scale(-math.sin(omega * D), n), scale(math.cos(omega * D), m))
    return p, q, cross(n, m), n


def kepler(m, e):
    E = m
    for _ in range(100):
        d = (E - e * math.sin(E) - m) / (1 - e * math.cos(E))
        E -= d
        if abs(d) < 1e-15:
            break
    return E


def direct_offset(axes, el, jd):
    """Metres, J2000 right-handed, from elements referred to `axes` (no precession)."""
    a, e, i, node, omega, m0, n, epoch = el
    p, q, _, _ = orbit_vectors(axes, i, node, omega)
    E = kepler((m0 + n * (jd - epoch)) * D, e)
    am = a * 1000.0
    return add(scale(am * (math.cos(E) - e), p), scale(am * math.sqrt(1 - e * e) * math.sin(E), q))


def elements_in(axes, p, q, pole, node_dir):
    """Inclination, node and argument of periapsis of an orbit in the plane `axes`."""
    x, y, z = axes
    i = math.degrees(math.acos(max(-1.0, min(1.0, dot(pole, z)))))
    line = cross(z, pole)
    if math.sqrt(dot(line, line)) < 1e-12:
        line = x
    line = norm(line)
    node = math.degrees(math.atan2(dot(line, y), dot(line, x))) % 360.0
    omega = math.degrees(math.atan2(dot(p, cross(pole, line)), dot(p, line))) % 360.0
    return i, node, omega


def hypotheses(parent):
    ra, dec = PARENT_POLE[parent]
    yield "ecliptic, degrees", ecliptic_axes(), 1.0
    yield "ecliptic, radians", ecliptic_axes(), 1.0 / D
    yield "planet equator from its ecliptic node, degrees", equator_axes(ra, dec, "ecliptic"), 1.0
    yield "planet equator from its ecliptic node, radians", equator_axes(ra, dec, "ecliptic"), 1.0 / D
    yield "planet equator from its equator node, degrees", equator_axes(ra, dec), 1.0


def source_elements(sec, unit):
    a = float(sec["orbit_semimajoraxis"])
    e = float(sec["orbit_eccentricity"])
    i = float(sec["orbit_inclination"]) * unit
    node = float(sec["orbit_ascendingnode"])
    peri = float(sec["orbit_longofpericenter"])
    lon = float(sec["orbit_meanlongitude"])
    period = float(sec["orbit_period"])
    epoch = float(sec["orbit_epoch"])
    return (a, e, i, node, (peri - node) % 360.0, (lon - peri) % 360.0, 360.0 / abs(period), epoch)


def pole_offset(axes, el, target):
    """Degrees between the orbit's pole and the pole line of `target` (either direction: the
    satellites of Uranus and Pluto orbit about the south pole of the rotation models)."""
    _, _, pole, _ = orbit_vectors(axes, el[2], el[3], el[4])
    return math.degrees(math.acos(min(1.0, abs(dot(pole, target)))))


def settle_groups(ini):
    """Per (parent, epoch): the hypothesis under which most inner regular satellites of the group
    have their orbit pole within 1 degree of the planet's pole line, and the regular members that
    fail the check under it."""
    groups = {}
    for name in SOURCE_NAMES:
        if name.lower() not in ini:
            continue
        sec = ini[name.lower()]
        groups.setdefault((parent_of(NAMES.index(name)), sec["orbit_epoch"]), []).append(name)
    settled = {}
    for key, members in groups.items():
        parent = key[0]
        target = unit_radec(*PARENT_POLE[parent])
        regular = [m for m in members if m in REGULAR]
        best = None
        for label, axes, unit in hypotheses(parent):
            passing = [m for m in regular if pole_offset(axes, source_elements(ini[m.lower()], unit), target) < 1.0]
            if passing and (best is None or len(passing) > len(best[3])):
                best = (label, axes, unit, passing)
        if best is None:
            continue
        label, axes, unit, passing = best
        failing = set(regular) - set(passing)
        settled[key] = (label, axes, unit, failing)
    return settled


def fmt(x):
    return repr(float(x)) if not isinstance(x, str) else x


def row_text(row, src, parent, kind, orb, phys):
    epoch, a, e, w0, m0, i, node, n, pw, pn, al, dl = orb
    r = ", ".join(fmt(v) for v in (epoch, a, e, w0, m0, i, node, n, pw, pn, al, dl))
    p = ", ".join(fmt(v) for v in phys)
    return f'    {{"{NAMES[row]}", {parent}, {kind}, {r},\n     {p}}},  // {row}: {src}'


def physical_from(sec):
    radius = float(sec["radius"]) * 1000.0
    if "absolute_magnitude" in sec:
        v = float(sec["absolute_magnitude"])
    else:
        v = 5.0 * math.log10(1329.0 / (2.0 * float(sec["radius"]) * math.sqrt(float(sec["albedo"]))))
    if "rot_pole_ra" in sec:
        rot = tuple(float(sec.get(k, "0")) for k in
                    ("rot_pole_ra", "rot_pole_ra1", "rot_pole_de", "rot_pole_de1", "rot_pole_w0", "rot_pole_w1"))
    else:
        rot = NO_ROTATION
    return rot + (0.0, v, radius, radius, radius)


def main():
    ini_path, out_path = sys.argv[1], sys.argv[2]
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(ini_path)
    settled = settle_groups(ini)
    rows = {}
    checks = []
    for row, t in TELLING.items():
        kind, *rest = t
        orb = tuple(rest)
        rows[row] = ("published table", parent_of(row), kind, orb, PHYSICAL.get(row, PLACEHOLDER_PHYSICAL))
    for row, t in OWN_MODELS.items():
        kind, *rest = t
        rows[row] = ("the program's Charon model", parent_of(row), kind, tuple(rest), PLACEHOLDER_PHYSICAL)
    for name in SOURCE_NAMES:
        row = NAMES.index(name)
        if name.lower() not in ini:
            continue
        sec = ini[name.lower()]
        parent = parent_of(row)
        key = (parent, sec["orbit_epoch"])
        plane = settled.get(key)
        if plane is None or name in plane[3]:
            print(f"{name}: fails the pole check; left without source", file=sys.stderr)
            continue
        label, axes, unit, _ = plane
        el = source_elements(sec, unit)
        p, q, pole, _ = orbit_vectors(axes, el[2], el[3], el[4])
        if label.startswith("ecliptic"):
            kind, (al, dl) = 1, (0.0, 0.0)
            i, node, w = el[2], el[3], el[4]
        else:
            kind, (al, dl) = 0, PARENT_POLE[parent]
            i, node, w = elements_in(equator_axes(al, dl), p, q, pole, None)
        phys = PHYSICAL.get(row) or physical_from(sec)
        if row in TELLING:
            # The published row's orbit wins; the file gives the physical values.
            src = rows[row][0] + "; physical values: stellarium-data ssystem_major.ini"
            rows[row] = (src, *rows[row][1:4], phys if row not in PHYSICAL else PHYSICAL[row])
            continue
        orb = (el[7], el[0], el[1], w, el[5], i, node, el[6], 0.0, 0.0, al, dl)
        src = f"stellarium-data ssystem_major.ini ({label})"
        if row in PHYSICAL:
            src += "; physical values: published table"
        rows[row] = (src, parent, kind, orb, phys)
        for jd in (el[7], el[7] + 10.37, el[7] - 2000.5):
            r = direct_offset(axes, el, jd)
            checks.append((row, jd, (r[0], r[2], r[1])))
    # A third argument names another fitted-rows file (a regenerated one).
    fitted = sys.argv[3] if len(sys.argv) > 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "fitted_rows.txt")
    for line in open(fitted):
        if not line.strip() or line.startswith("#"):
            continue
        f = line.strip().split("|")
        row = int(f[0])
        orb = tuple(float(x) for x in f[3:15])
        assert len(orb) == 12, row
        phys = rows[row][4] if row in rows else PLACEHOLDER_PHYSICAL
        rows[row] = (f[1], parent_of(row), int(f[2]), orb, phys)
    extra = os.path.join(os.path.dirname(os.path.abspath(__file__)), "extra_rows.txt")
    for line in open(extra):
        if not line.strip() or line.startswith("#"):
            continue
        f = line.strip().split("|")
        row = int(f[0])
        vals = [float(x) for x in f[4:]]
        rows[row] = (f[1], int(f[2]), int(f[3]), tuple(vals[:12]), tuple(vals[12:]))
    out = []
    out.append("// Generated by datagen/moon_elements/make_moon_elements.py; do not edit.")
    out.append("// Orbits and physical values of minor satellites from ssystem_major.ini of the Debian")
    out.append("// package stellarium-data 0.22.2 (GPL-2-or-later), re-referred to our planes; the major")
    out.append("// satellites' orbits fitted to the program's own theories (datagen/moon_elements/fit_major_moons).")
    out.append('#include "solarsystem/moon_elements.h"\n')
    out.append("namespace solarsystem {\n")
    out.append("// clang-format off")
    out.append("const std::array<MoonElementRow, 169> MoonElements = {{")
    unsourced = []
    for row in range(169):
        if row in rows:
            src, parent, kind, orb, phys = rows[row]
        else:
            src, parent, kind = "no source reachable: placeholder", parent_of(row), 1
            orb = (2451545.0, 1e-6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)
            phys = PLACEHOLDER_PHYSICAL
            unsourced.append(row)
        assert 0 <= kind <= 4 and orb[2] < 1.0, row
        out.append(row_text(row, src, parent, kind, orb, phys))
    out.append("}};\n")
    out.append("// Offsets from the parent (m, internal frame) evaluated directly from the source entries.")
    out.append("namespace {")
    out.append("const MoonElementCheck kChecks[] = {")
    for row, jd, r in checks:
        out.append(f"    {{{row}, {fmt(jd)}, {{{fmt(r[0])}, {fmt(r[1])}, {fmt(r[2])}}}}},")
    out.append("};")
    out.append("}  // namespace")
    out.append("const std::span<const MoonElementCheck> MoonElementChecks(kChecks);")
    out.append("// clang-format on\n")
    out.append("}  // namespace solarsystem")
    with open(out_path, "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"{169 - len(unsourced)} rows with a source, {len(unsourced)} placeholders:", unsourced, file=sys.stderr)


if __name__ == "__main__":
    main()
