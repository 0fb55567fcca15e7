// Test-side parser of packed files: header, directory tree and the data
// ranges of files, with the checks every packed-file reader relies on.
#pragma once

#include "TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace TestPacked
{

struct Node
{
    std::string name;
    // The value 2 marks a directory; Parse requires it on the root and follows it while walking.
    uint32_t attributes = 0;
    uint32_t size = 0;
    uint32_t position = 0;
    std::vector<Node> children; // in stored order
};

// Declared ahead because ReadEntry and ReadList call each other.
inline void ReadList(TestBytes::Reader& a_R, std::vector<Node>& a_Out, int a_Depth);

// An entry record or the marker -1; returns false for the marker.
inline bool ReadEntry(TestBytes::Reader& a_R, Node& a_Node, int a_Depth)
{
    // Any first word other than -1 starts an entry; the writer's entries use 0.
    if (a_R.i32() == -1)
    {
        return false;
    }
    const int32_t n = a_R.i32();
    // The length includes the zero, so the root's empty name has length 1; accepted lengths run
    // from 1 to 1024.
    if (n < 1 || n > 1024)
    {
        throw std::runtime_error("bad name length");
    }
    a_Node.name = a_R.chars(static_cast<size_t>(n));
    if (a_Node.name.back() != '\0')
    {
        throw std::runtime_error("name without its zero");
    }
    a_Node.name.pop_back();
    EXPECT_EQ(a_R.u32(), 0u) << "time low";
    EXPECT_EQ(a_R.u32(), 0u) << "time high";
    a_Node.attributes = a_R.u32();
    a_Node.size = a_R.u32();
    a_Node.position = a_R.u32();
    EXPECT_EQ(a_R.u32(), 0u) << "hints";
    // The entry's children follow its fields directly, closed by their own -1.
    ReadList(a_R, a_Node.children, a_Depth + 1);
    return true;
}

inline void ReadList(TestBytes::Reader& a_R, std::vector<Node>& a_Out, int a_Depth)
{
    // A depth above 16 ends the recursion on a broken tree.
    if (a_Depth > 16)
    {
        throw std::runtime_error("tree too deep");
    }
    for (;;)
    {
        Node node;
        if (!ReadEntry(a_R, node, a_Depth))
        {
            return;
        }
        a_Out.push_back(std::move(node));
    }
}

struct Packed
{
    uint32_t dataLength = 0;
    Node root;
};

// Parses a packed file and checks what every reader relies on: header words,
// a directory block of the stated size ending the file, files inside the
// data area, back to back in some order, directories without data.
inline Packed Parse(const std::vector<uint8_t>& a_File)
{
    TestBytes::Reader r(a_File);
    EXPECT_EQ(r.chars(4), "VF00");
    EXPECT_EQ(r.u16(), 0) << "version";
    EXPECT_EQ(r.u16(), 0) << "reserved";
    EXPECT_EQ(r.u32(), 0u);
    const uint32_t directory = r.u32();
    Packed p;
    p.dataLength = r.u32();
    const uint32_t end = r.u32();
    // The directory block must start exactly where the data area ends.
    EXPECT_EQ(directory, p.dataLength);
    EXPECT_EQ(end, a_File.size());

    // The second reader runs from the directory offset to the file end, so the Left() check below
    // proves the block fills the rest of the file.
    TestBytes::Reader t(a_File, directory);
    EXPECT_EQ(t.chars(4), "DT01");
    EXPECT_EQ(t.u32(), end - directory) << "directory block size";
    EXPECT_TRUE(ReadEntry(t, p.root, 0));
    // The root's own sibling list is read here, outside ReadEntry, and must end at once.
    EXPECT_EQ(t.i32(), -1) << "root sibling";
    EXPECT_EQ(t.Left(), 0u);
    EXPECT_EQ(p.root.name, "");
    EXPECT_EQ(p.root.attributes, 2u);

    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    std::vector<const Node*> stack{&p.root};
    // Walks directories depth-first and collects only file ranges; directories must carry size 0
    // and position 0.
    while (!stack.empty())
    {
        const Node* n = stack.back();
        stack.pop_back();
        for (const Node& c : n->children)
        {
            if (c.attributes & 2)
            {
                EXPECT_EQ(c.size, 0u) << c.name;
                EXPECT_EQ(c.position, 0u) << c.name;
                stack.push_back(&c);
            }
            else
            {
                EXPECT_TRUE(c.children.empty()) << c.name;
                ranges.emplace_back(c.position, c.size);
            }
        }
    }
    // Sorting by position makes the check independent of listing order. Each file must begin where
    // the last one ended, starting at 24, and the final end must equal dataLength. A zero-size
    // file passes at the current position.
    std::sort(ranges.begin(), ranges.end());
    uint32_t next = 24;
    for (const auto& [position, size] : ranges)
    {
        EXPECT_EQ(position, next) << "file data not back to back";
        next = position + size;
    }
    EXPECT_EQ(next, p.dataLength);
    return p;
}

inline const Node* Child(const Node& a_Dir, const std::string& a_Name)
{
    for (const Node& c : a_Dir.children)
    {
        // An exact, case-sensitive match; the first child with that name wins.
        if (c.name == a_Name)
        {
            return &c;
        }
    }
    return nullptr;
}

inline std::vector<uint8_t> Data(const std::vector<uint8_t>& a_File, const Node& a_Node)
{
    return {a_File.begin() + a_Node.position, a_File.begin() + a_Node.position + a_Node.size};
}

inline std::vector<std::string> Names(const Node& a_Dir)
{
    std::vector<std::string> names;
    for (const Node& c : a_Dir.children)
    {
        names.push_back(c.name);
    }
    return names;
}

} // namespace TestPacked
