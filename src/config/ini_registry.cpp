/*
 * Builds the linked records of a settings registry on the program's heap and gives the memory
 * back. Each builder puts its new record in front of a list that already exists, so a nested call
 * makes the innermost element first. FreeSections takes the lists apart from the front and leaves
 * file.Sections null, which is why the IniFile destructor can call it again after a load has
 * already done so.
 */
#include "config/ini_registry.h"

#include <cassert>
#include <new>

#include "config/ini_reader.h"
#include "pc/pc.h"

namespace {

template <typename Record>
Record* NewRecord()
{
    return new (HeapAllocate(sizeof(Record))) Record();
}

template <typename Record>
void FreeRecord(Record* record)
{
    record->~Record();
    FreeMem(record, sizeof(Record));
}

}  // namespace

IniSection* NewSection(const ShortString& name, IniItem* firstItem, IniSection* next)
{
    IniSection* section = NewRecord<IniSection>();
    section->Name = StrToHeap(name);
    section->Items = firstItem;
    section->Next = next;
    return section;
}

IniItem* NewFlagItem(const ShortString& name, uint8_t* target, IniItem* next)
{
    IniItem* item = NewRecord<IniItem>();
    item->Name = StrToHeap(name);
    item->Kind = IniKind::Flag;
    item->Target = target;
    item->Next = next;
    return item;
}

IniItem* NewNumberItem(const ShortString& name, void* target, uint8_t width, int32_t min, int32_t max, IniItem* next)
{
    assert(width == 1 || width == 2 || width == 4);
    IniNumberItem* item = NewRecord<IniNumberItem>();
    item->Name = StrToHeap(name);
    item->Kind = IniKind::Number;
    item->Target = target;
    item->Next = next;
    item->Min = min;
    item->Max = max;
    item->Width = width;
    return item;
}

void FreeSections(IniFile& file)
{
    while (IniSection* section = file.Sections) {
        while (IniItem* item = section->Items) {
            IniItem* next = item->Next;
            FreeHeapStr(std::move(item->Name));
            // The records have no virtual destructor, so Kind alone tells which type was allocated
            // and how many bytes FreeMem must be given.
            if (item->Kind == IniKind::Number) {
                FreeRecord(static_cast<IniNumberItem*>(item));
            } else {
                FreeRecord(item);
            }
            // Unlinks the freed item, so that the loop condition reads the next one and not
            // released memory.
            section->Items = next;
        }
        IniSection* next = section->Next;
        FreeHeapStr(std::move(section->Name));
        FreeRecord(section);
        file.Sections = next;
    }
}

IniFile::~IniFile()
{
    FreeSections(*this);
    CloseIniText();
}

void* IniFile::operator new(size_t size)
{
    assert(size <= 0xFFFF);
    return HeapAllocate(static_cast<uint16_t>(size));
}

void IniFile::operator delete(void* block, size_t size) { FreeMem(block, static_cast<uint16_t>(size)); }
