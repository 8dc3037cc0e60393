/*
 * Turns a manifest, a fish catalog and two sound tables into pictures, sounds and property lists,
 * rebuilding a unit when its inputs changed or an output is gone. Loading comes first and adds the
 * fish frames to the manifest, because the later steps hash, draw and list whatever the manifest
 * then holds. Each unit becomes a job with a key, a hash and a function to run; jobs that differ
 * from the saved state are shared out among worker threads. Once the workers have joined, the
 * tables are written if no error was reported, and the state file is replaced.
 */
#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "tools/assetgen/ContactSheets.h"
#include "tools/assetgen/FrameRenderer.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/SoundSynth.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Folds bytes into a running 64-bit hash, wrapping on overflow. Passing an earlier result as `h`
// chains inputs, which is how the catalog and executable hashes reach each job's hash.
uint64_t fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
uint64_t fnv(const std::string& s, uint64_t h = 1469598103934665603ull) { return fnv(s.data(), s.size(), h); }

std::string hex(uint64_t v) {
    // Sixteen digits plus the terminating zero; the zero padding keeps the width fixed.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

std::string describe(const Params& p) {
    std::string out;
    for (auto& [k, v] : p.values) out += k + "=" + v + ";";
    return out;
}

// Text that stands for a frame in the job hashes. A field left out here, such as `sourceLine`, can
// change without causing a redraw; one that affects the picture has to be included.
std::string describe(const FrameSpec& f) {
    std::ostringstream s;
    s << f.name << '|' << f.recipe << '|' << f.width << 'x' << f.height << '|' << describe(f.params) << '\n';
    return s.str();
}

// Goes into the base hash shared by all jobs, so a change to one fish kind or look rebuilds every
// unit, sounds included.
std::string describeCatalog(const FishCatalog& c) {
    std::ostringstream s;
    for (auto& k : c.kinds) s << k.kind << ' ' << k.name << ' ' << k.width << ' ' << k.height << ' ' << k.multiple << '\n';
    for (auto& [k, look] : c.looks) s << k << ':' << describe(look.params) << '\n';
    return s.str();
}

// The generator itself is part of every key: a new build of it redraws everything.
uint64_t selfHash() {
    // Reads the running executable through Linux's /proc. If that fails the result is a constant
    // 0, and hashes then depend on the described inputs alone.
    std::string bytes;
    if (!readFile("/proc/self/exe", bytes)) return 0;
    return fnv(bytes);
}

// Position and size in nested braces: 4, 8, 64, 32 gives "{{4,8},{64,32}}".
std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) + "}}";
}
std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renders the frames, packs them into one texture and writes the texture with a property list that
// locates each frame. `pictures`, `rects` and `sheet.frames` run in parallel: index i means the
// same frame in all three, so packing must not reorder them. The surfaces in `pictures` belong to
// this function, and every exit has to destroy them.
bool buildSheet(const SheetSpec& sheet, const FishCatalog& catalog, const std::string& outDir, std::string& error) {
    std::vector<cairo_surface_t*> pictures;
    std::vector<PackRect> rects;
    for (auto& f : sheet.frames) {
        cairo_surface_t* s = renderFrame(f, catalog, error);
        if (!s) {
            for (auto* p : pictures) cairo_surface_destroy(p);
            return false;
        }
        pictures.push_back(s);
        rects.push_back(PackRect{f.width, f.height, 0, 0});
    }
    // Fills in the x and y of each rectangle, which were pushed as 0 and are read back by index
    // when drawing.
    PackResult packed = packShelves(rects);
    if (!packed.ok) {
        for (auto* p : pictures) cairo_surface_destroy(p);
        error = sheet.path + ": frames do not fit a 4096 × 4096 texture";
        return false;
    }
    cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height);
    cairo_t* cr = cairo_create(texture);
    if (sheet.jpeg) {  // no alpha in a JPEG: the gaps are dark sea
        cairo_set_source_rgb(cr, 0.02, 0.1, 0.2);
        cairo_paint(cr);
    }
    engine::ValueMap frames;
    for (size_t i = 0; i < pictures.size(); ++i) {
        cairo_set_source_surface(cr, pictures[i], rects[i].x, rects[i].y);
        cairo_paint(cr);
        const FrameSpec& f = sheet.frames[i];
        engine::ValueMap entry;
        entry["frame"] = rectText(rects[i].x, rects[i].y, f.width, f.height);
        // Frames are neither trimmed nor rotated, so the offset is zero and the source size equals
        // the frame size.
        entry["offset"] = "{0,0}";
        entry["rotated"] = false;
        entry["sourceColorRect"] = rectText(0, 0, f.width, f.height);
        entry["sourceSize"] = sizeText(f.width, f.height);
        frames[f.name] = engine::Value(std::move(entry));
        // The context holds its own reference to its current source, so this one can be dropped as
        // soon as the picture is painted.
        cairo_surface_destroy(pictures[i]);
    }
    cairo_destroy(cr);

    std::string textureName = baseName(sheet.path) + (sheet.jpeg ? ".jpg" : ".png");
    engine::ValueMap metadata;
    metadata["format"] = 2;
    metadata["textureFileName"] = textureName;
    metadata["realTextureFileName"] = textureName;
    metadata["size"] = sizeText(packed.width, packed.height);
    engine::ValueMap root;
    root["frames"] = engine::Value(std::move(frames));
    root["metadata"] = engine::Value(std::move(metadata));

    auto bytes = sheet.jpeg ? encodeJpeg(texture) : encodePng(texture);
    cairo_surface_destroy(texture);
    std::string base = outDir + "/" + sheet.path;
    // The checks short-circuit: the property list is written only after the texture was encoded
    // and written, so a failed texture leaves the old list in place.
    if (bytes.empty() || !writeIfChanged(base + (sheet.jpeg ? ".jpg" : ".png"), bytes) ||
        !writeIfChanged(base + ".plist", engine::plist::write(engine::Value(std::move(root))))) {
        error = sheet.path + ": cannot write the sheet";
        return false;
    }
    return true;
}

// Draws one picture outside any sheet. Its name carries the extension, unlike a sheet's path,
// which gets one appended.
bool buildFile(const FrameSpec& f, const FishCatalog& catalog, const std::string& outDir, std::string& error) {
    cairo_surface_t* s = renderFrame(f, catalog, error);
    if (!s) return false;
    // The match is case-sensitive and needs at least one character before the extension:
    // "back.jpg" is encoded as JPEG, while "back.JPG" and a bare ".jpg" become PNG.
    bool jpeg = f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".jpg") == 0;
    auto bytes = jpeg ? encodeJpeg(s) : encodePng(s);
    cairo_surface_destroy(s);
    if (bytes.empty() || !writeIfChanged(outDir + "/" + f.name, bytes)) {
        error = f.name + ": cannot write";
        return false;
    }
    return true;
}

// Lays the characters out as one row of equal cells: 10 cells of 20 by 30 make a 200 by 30
// picture.
bool buildCharMap(const CharMapSpec& c, const std::string& outDir, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.cellWidth * c.count, c.cellHeight);
    cairo_t* cr = cairo_create(s);
    drawCharMap(cr, c);
    cairo_destroy(cr);
    auto bytes = encodePng(s);
    cairo_surface_destroy(s);
    if (bytes.empty() || !writeIfChanged(outDir + "/" + c.file, bytes)) {
        error = c.file + ": cannot write";
        return false;
    }
    return true;
}

engine::Value animationRecord(const AnimationSpec& a) {
    engine::ValueMap record;
    record["name"] = a.name;
    record["format"] = a.format;
    record["delay"] = a.delay;
    engine::ValueVector frames;
    // Each frame index is stored as text followed by ",1", so frames 0, 1, 2 become "0,1", "1,1",
    // "2,1".
    for (int i : a.frames) frames.emplace_back(std::to_string(i) + ",1");
    record["frames"] = engine::Value(std::move(frames));
    return engine::Value(std::move(record));
}

// Writes one list of records per animation file, then the index of those files, the light
// animations and the paths of sheets flagged as resources. It stops at the first failure, so later
// tables may keep their earlier content.
bool writeTables(const Manifest& m, const std::string& outDir, std::string& error) {
    engine::ValueVector files;
    for (auto& file : m.animationFiles) {
        files.emplace_back(file.name);
        engine::ValueVector records;
        for (auto& a : file.animations) records.push_back(animationRecord(a));
        if (!writeIfChanged(outDir + "/" + file.name + ".plist", engine::plist::write(engine::Value(std::move(records))))) {
            error = file.name + ".plist: cannot write";
            return false;
        }
    }
    engine::ValueVector light;
    for (auto& a : m.lightAnimations) light.push_back(animationRecord(a));
    engine::ValueVector resources;
    for (auto& s : m.sheets) {
        if (s.resource) resources.emplace_back(s.path);
    }
    if (!writeIfChanged(outDir + "/animations.plist", engine::plist::write(engine::Value(std::move(files)))) ||
        !writeIfChanged(outDir + "/lightAni.plist", engine::plist::write(engine::Value(std::move(light)))) ||
        !writeIfChanged(outDir + "/resources.plist", engine::plist::write(engine::Value(std::move(resources))))) {
        error = "cannot write the animation and resource tables";
        return false;
    }
    return true;
}

// One unit of work. `key` identifies it in the state file between runs, and `hash` covers the
// inputs that decide its output. `run` is called on a worker thread, so it reports failure through
// its own string and must not modify shared data.
struct Job {
    std::string key;
    uint64_t hash;
    std::vector<std::string> outputs;  // files that must exist for the record to count
    std::function<bool(std::string&)> run;
};

// Each line holds a hexadecimal hash, a space and a key. The key is read to the end of the line
// because it contains spaces, as in "sheet ui/main". A missing file gives an empty map, which
// makes every job pending.
std::map<std::string, uint64_t> readState(const std::string& path) {
    std::map<std::string, uint64_t> state;
    std::ifstream in(path);
    std::string hash, key;
    while (in >> hash && std::getline(in >> std::ws, key)) state[key] = std::strtoull(hash.c_str(), nullptr, 16);
    return state;
}

}  // namespace

// Expands the fish kinds listed on each sheet into swim and death frames, plus the animations that
// play them. It appends to the manifest, so it must run once per loaded manifest, after the kinds
// are loaded and before anything is hashed. Kinds absent from the catalog are skipped.
void addFishFrames(Manifest& manifest, const FishCatalog& catalog) {
    AnimationFile anims{"anim_fish", {}};
    for (auto& sheet : manifest.sheets) {
        for (int kind : sheet.fishKinds) {
            const kelp::FishKind* k = catalog.kind(kind);
            if (!k) continue;
            double scale = kelp::fishNodeScale(k->kind, k->multiple);
            // The catalog size is divided by the node scale, rounded and held to at least 8
            // pixels: a width of 100 at scale 2 gives 50, while 10 at scale 2 gives 5 and is
            // raised to 8.
            int w = std::max(8, int(std::lround(k->width / scale)));
            int h = std::max(8, int(std::lround(k->height / scale)));
            auto add = [&](const std::string& prefix, const std::string& recipe, int count) {
                AnimationSpec a;
                a.name = prefix + std::to_string(kind);
                // For kind 7 swimming this is "afish_7_%d.png"; the same pattern names the frames
                // below, so the animation and its pictures stay in step.
                a.format = a.name + "_%d.png";
                a.delay = recipe == "fish_swim" ? 0.1 : 0.08;
                for (int n = 0; n < count; ++n) {
                    FrameSpec f;
                    f.name = formatIndex(a.format, n);
                    f.recipe = recipe;
                    f.width = w;
                    f.height = h;
                    f.indices = {kind, n};
                    f.params.values["kind"] = std::to_string(kind);
                    f.params.values["frame"] = std::to_string(n);
                    // The frame count is part of the hashed parameters, so changing the number of
                    // swim or death frames redraws every frame of that sort, not just the added
                    // ones.
                    f.params.values["frames"] = std::to_string(count);
                    f.sourceLine = "fish kind " + std::to_string(kind);
                    sheet.frames.push_back(std::move(f));
                    a.frames.push_back(n);
                }
                anims.animations.push_back(std::move(a));
            };
            add("afish_", "fish_swim", manifest.fishSwimFrames);
            add("dfish_", "fish_death", manifest.fishDeathFrames);
        }
    }
    if (!anims.animations.empty()) manifest.animationFiles.push_back(std::move(anims));
}

// Order matters: the looks come out of the manifest, and the fish frames need both the manifest's
// sheets and the catalog's kinds.
bool loadInputs(const GeneratorOptions& options, Manifest& manifest, FishCatalog& catalog, std::string& error) {
    if (!loadManifestDir(options.manifestDir, manifest, error)) return false;
    if (!kelp::loadFishKinds(options.fishKinds, catalog.kinds, error)) return false;
    catalog.looks = manifest.fishLooks;
    addFishFrames(manifest, catalog);
    return true;
}

// Reads a dictionary from sound name to output file path. `why` stays empty when the file itself
// could not be read, since the parser never ran.
bool loadSoundTable(const std::string& path, std::map<std::string, std::string>& out, std::string& error) {
    std::string text;
    engine::Value root;
    std::string why;
    if (!readFile(path, text) || !engine::plist::parse(text, root, &why) || root.type() != engine::Value::Type::Map) {
        error = path + ": not a readable dictionary " + why;
        return false;
    }
    for (auto& [name, file] : root.asValueMap()) out[name] = file.asString();
    return true;
}

bool generate(const GeneratorOptions& options, GeneratorReport& report, std::string& error) {
    auto started = std::chrono::steady_clock::now();
    Manifest manifest;
    FishCatalog catalog;
    if (!loadInputs(options, manifest, catalog, error)) return false;

    std::map<std::string, std::string> effects, music;
    if (!loadSoundTable(options.soundsPlist, effects, error) || !loadSoundTable(options.musicPlist, music, error)) return false;
    std::map<std::string, const SoundSpec*> soundRecipes;
    // The prefix keeps an effect and a piece of music with the same name apart. The pointers refer
    // into `manifest.sounds`, which must not grow from here on.
    for (auto& s : manifest.sounds) soundRecipes[(s.music ? "music:" : "effect:") + s.name] = &s;

    const std::string& out = options.outDir;
    // Every job hash starts from this value, so a new executable or catalog invalidates all of
    // them.
    const uint64_t base = fnv(describeCatalog(catalog), selfHash());
    std::vector<Job> jobs;
    for (auto& sheet : manifest.sheets) {
        // The format is part of the text, so switching a sheet between PNG and JPEG changes its
        // hash even when its frames stay the same.
        std::string text = sheet.path + (sheet.jpeg ? " jpg\n" : "\n");
        for (auto& f : sheet.frames) text += describe(f);
        std::string ext = sheet.jpeg ? ".jpg" : ".png";
        jobs.push_back({"sheet " + sheet.path, fnv(text, base), {out + "/" + sheet.path + ext, out + "/" + sheet.path + ".plist"},
                        [&sheet, &catalog, &out](std::string& e) { return buildSheet(sheet, catalog, out, e); }});
        report.frames += int(sheet.frames.size());
    }
    for (auto& f : manifest.files) {
        jobs.push_back({"file " + f.name, fnv(describe(f), base), {out + "/" + f.name},
                        [&f, &catalog, &out](std::string& e) { return buildFile(f, catalog, out, e); }});
    }
    for (auto& c : manifest.charMaps) {
        std::string text = c.file + c.first + std::to_string(c.count) + "|" + std::to_string(c.cellWidth) + "x" +
                           std::to_string(c.cellHeight) + describe(c.params);
        jobs.push_back({"charmap " + c.file, fnv(text, base), {out + "/" + c.file},
                        [&c, &out](std::string& e) { return buildCharMap(c, out, e); }});
    }
    // The tables decide which sounds are made: an entry without a recipe ends the run before any
    // job starts, while a recipe without an entry produces nothing.
    for (auto* table : {&effects, &music}) {
        bool isMusic = table == &music;
        for (auto& [name, path] : *table) {
            auto it = soundRecipes.find((isMusic ? "music:" : "effect:") + name);
            if (it == soundRecipes.end()) {
                error = "no sound recipe for " + std::string(isMusic ? "music" : "effect") + " '" + name + "'";
                return false;
            }
            const SoundSpec* spec = it->second;
            std::string target = out + "/" + path;
            std::string text = name + "|" + path + "|" + spec->recipe + "|" + describe(spec->params);
            // `spec` and `target` are captured by value because they are locals of this loop and
            // the job runs after it has ended; the other jobs refer to objects that outlive the
            // workers.
            jobs.push_back({"sound " + path, fnv(text, base), {target}, [spec, target](std::string& e) {
                                std::vector<uint8_t> wav;
                                if (!synthesizeWav(*spec, wav, e)) return false;
                                if (!writeIfChanged(target, wav)) {
                                    e = target + ": cannot write";
                                    return false;
                                }
                                return true;
                            }});
        }
    }
    {
        // Covers the frames of all sheets, so a change to any one of them redraws the contact
        // sheets too.
        std::string text;
        for (auto& sheet : manifest.sheets) {
            for (auto& f : sheet.frames) text += describe(f);
        }
        jobs.push_back({"contact sheets", fnv(text, base), {out + "/contact/fish_kinds.png", out + "/contact/ui_pieces.png"},
                        [&manifest, &catalog, &out](std::string& e) { return writeContactSheets(manifest, catalog, out + "/contact", e); }});
    }

    const std::string statePath = out + "/.assetgen-state";
    // Forcing starts from an empty state, which matches no job and so rebuilds everything.
    auto previous = options.force ? std::map<std::string, uint64_t>{} : readState(statePath);
    std::vector<Job*> pending;
    for (auto& job : jobs) {
        auto it = previous.find(job.key);
        bool present = true;
        // Only existence is checked: a deleted output is rebuilt, but one edited by hand is left
        // alone while its hash still matches.
        for (auto& o : job.outputs) present = present && fs::exists(o);
        // The pointer stays valid only because `jobs` no longer grows.
        if (it == previous.end() || it->second != job.hash || !present) pending.push_back(&job);
    }

    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string firstError;
    std::set<std::string> failed;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, so the list needs no lock.
        // A failed job does not stop the rest; the first error to arrive is kept for the caller.
        for (size_t i; (i = next++) < pending.size();) {
            std::string e;
            if (!pending[i]->run(e)) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (firstError.empty()) firstError = e;
                failed.insert(pending[i]->key);
            }
        }
    };
    // `hardware_concurrency` may return 0, hence the lower bound of 1. The limit of 8 applies to
    // the automatic choice, not to a count given in the options.
    int threads = options.threads > 0 ? options.threads : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: with 3 pending jobs and 8
    // threads, 2 extra threads are started.
    for (int t = 1; t < threads && t < int(pending.size()); ++t) pool.emplace_back(worker);
    worker();
    // After the joins `firstError` and `failed` can be read without the mutex.
    for (auto& t : pool) t.join();

    // The tables are not a job and have no hash; they are generated again on each run that gets
    // here without an error.
    if (firstError.empty() && !writeTables(manifest, out, firstError)) failed.insert("tables");

    // Record what is up to date; a failed unit is left out so that the next run retries it.
    std::string state;
    // Goes over all jobs, not just the pending ones, so skipped units keep their record and units
    // gone from the manifest drop out.
    for (auto& job : jobs) {
        if (!failed.count(job.key)) state += hex(job.hash) + " " + job.key + "\n";
    }
    writeIfChanged(statePath, state);

    report.units = int(jobs.size());
    // Counts the jobs that were attempted, failed ones included.
    report.built = int(pending.size());
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!firstError.empty()) {
        error = firstError;
        return false;
    }
    return true;
}

}  // namespace assetgen
