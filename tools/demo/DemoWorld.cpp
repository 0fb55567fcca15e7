// Demo step: the level's world file read by the engine's reader, and its
// entities grouped into one set per class.
#include "DemoSteps.h"

#include "Engine/VFile.h"
#include "Entities/EntitySet.h"
#include "World/GBSPFile.h"

#include <cstdio>
#include <string>

namespace
{
// A relative name, opened inside the folder that DemoReadWorld opens from an empty path.
const char* const c_WorldFile = "Levels\\Demo.bsp";

// Walks the set by passing in the entity found last, starting from null, until the set gives back
// null; an empty set counts 0.
int CountEntities(geEntitySet* a_Set)
{
    int count = 0;
    for (geEntity* e = geEntitySet_GetNextEntity(a_Set, nullptr); e != nullptr;
         e = geEntitySet_GetNextEntity(a_Set, e))
        ++count;
    return count;
}

bool ReadEntities(const GBSP_BSPData& a_BSP)
{
    const EntitySet_Models models = {a_BSP.Models, sizeof(GBSP_Model), a_BSP.NumModels};
    EntitySet_Table table = {};
    if (!EntitySet_CreateTable(a_BSP.EntityData, a_BSP.EntityDataSize, &models, &table))
    {
        DemoFail("entities", std::string("the entity data of ") + c_WorldFile + " did not build");
        return false;
    }
    std::string classes;
    // The loop starts at entry 1, so entry 0 is left out of the per-class list; the total printed
    // below comes from FindInTable with a null name instead.
    for (int32_t i = 1; i < table.Count; ++i)
    {
        if (!classes.empty())
            classes += ", ";
        classes += std::string(table.Names[i] != nullptr ? table.Names[i] : "?") + " " +
                   std::to_string(CountEntities(table.Sets[i]));
    }
    // Entities of classes without a type definition are only in the set of all.
    std::printf("Entities: %d in the world file; sets of typed classes: %s\n",
                CountEntities(EntitySet_FindInTable(&table, nullptr)), classes.empty() ? "none" : classes.c_str());
    // The table is destroyed only after both the per-class counts and the total have been taken
    // from it.
    EntitySet_DestroyTable(&table);
    return true;
}
} // namespace

bool DemoReadWorld()
{
    // The folder is opened from an empty path as a plain directory, and the world file is then
    // opened inside it by its relative name.
    geVFile* folder = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "", nullptr, VFILE_OPEN_DIRECTORY);
    geVFile* file = folder != nullptr ? geVFile_Open(folder, c_WorldFile, VFILE_OPEN_READONLY) : nullptr;
    if (file == nullptr)
    {
        // If the folder opened but the file did not, the folder is closed here, since nothing
        // later on this path will close it.
        if (folder != nullptr)
            geVFile_Close(folder);
        DemoFail("world", std::string("cannot open ") + c_WorldFile);
        return false;
    }
    // Zeroed first, so any fields the reader leaves unset are empty when BSP_FreeData runs, on the
    // failure path and on the success path alike.
    GBSP_BSPData bsp = {};
    const bool read = BSP_ReadAllChunks(file, &bsp);
    // The file and its folder close as soon as the chunks are read, the file first; the data read
    // into bsp stays.
    geVFile_Close(file);
    geVFile_Close(folder);
    if (!read)
    {
        BSP_FreeData(&bsp);
        DemoFail("world", std::string(c_WorldFile) + " is not a readable world file");
        return false;
    }
    // Counts the models whose Motion is set: 5 models, 2 of them moving, print "5 models (2 with a
    // motion)".
    int motions = 0;
    for (int32_t i = 0; i < bsp.NumModels; ++i)
        motions += bsp.Models[i].Motion != nullptr ? 1 : 0;
    std::printf("World: read %s: %d models (%d with a motion), %d nodes, %d leaves, %d faces, %d textures, "
                "%d areas, %d bytes of entity data\n",
                c_WorldFile, static_cast<int>(bsp.NumModels), motions, static_cast<int>(bsp.NumNodes),
                static_cast<int>(bsp.NumLeaves), static_cast<int>(bsp.NumFaces),
                static_cast<int>(bsp.NumTextures), static_cast<int>(bsp.NumAreas),
                static_cast<int>(bsp.EntityDataSize));
    // Entities are read while bsp is still held, because their table is built from bsp's entity
    // data and models; the step's result is this read's result.
    const bool entities = ReadEntities(bsp);
    BSP_FreeData(&bsp);
    return entities;
}
