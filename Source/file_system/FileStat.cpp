/*
 * Reads the kind, size and times of file system entries, lists folders and opens regular files,
 * with one implementation for Windows and one for POSIX behind the same interface. Both turn the
 * system's own record into a FileStat through one helper, and a default FileStat, whose kind is
 * missing, stands for a failed query. OpenFolder holds the native listing: next advances it, and
 * statOf and openRegularFile take a name that next gave. On POSIX these two go through the open
 * folder's descriptor, on Windows through a path rebuilt from the folder's. forEachEntry is common
 * to both and runs on OpenFolder alone.
 */
#include "FileStat.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
    // A FILETIME counts ticks of 100 ns since 1601 in two 32-bit halves. They are joined, the
    // offset to 1970 is taken off and the rest is scaled to nanoseconds: 116444736000000001 ticks
    // leave 1, which gives 100.
    juce::int64 fileTimeToNs (const FILETIME& time) noexcept
    {
        constexpr juce::int64 ticksFrom1601To1970 = 116444736000000000LL;
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        const auto ticks = (juce::int64) (((juce::uint64) time.dwHighDateTime << 32) | (juce::uint64) time.dwLowDateTime);
        return (ticks - ticksFrom1601To1970) * 100;
    }

    // Takes loose fields because 'of' and 'next' get them from two different Windows structures.
    FileStat fromAttributes (DWORD attributes, const FILETIME& written, const FILETIME& created, DWORD sizeHigh, DWORD sizeLow)
    {
        FileStat status;
        // The reparse flag is tested first because a link to a directory carries the directory
        // flag too; the other way round it would be reported as a directory and a walk could go
        // through it.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            status.kind = FileStat::Kind::symlink;
        else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            status.kind = FileStat::Kind::directory;
        else
            status.kind = FileStat::Kind::regular;

        if (status.kind == FileStat::Kind::regular)
            status.size = (juce::int64) (((juce::uint64) sizeHigh << 32) | (juce::uint64) sizeLow);
        status.modificationTimeNs = fileTimeToNs (written);
        status.creationTimeNs = fileTimeToNs (created);
        return status;
    }

    // What a link points to, through JUCE (which follows links); millisecond resolution is
    // enough here since only the kind decides anything.
    FileStat followLink (const juce::File& file)
    {
        // Starts as missing, so a link whose target is gone comes back as missing with size and
        // times 0.
        FileStat status;
        if (file.isDirectory ())
            status.kind = FileStat::Kind::directory;
        else if (file.existsAsFile ())
        {
            status.kind = FileStat::Kind::regular;
            status.size = file.getSize ();
        }
        else
            return status;

        // Milliseconds scaled to the unit of the field: 1500 ms becomes 1500000000 ns, so the last
        // six digits are zero here.
        status.modificationTimeNs = file.getLastModificationTime ().toMilliseconds () * 1000000;
        status.creationTimeNs = file.getCreationTime ().toMilliseconds () * 1000000;
        return status;
    }
#else
    FileStat fromStat (const struct stat& info)
    {
        FileStat status;
        // Only this branch sets the size. For a link st_size is the length of the path it holds,
        // which must not pass for a file size.
        if (S_ISREG (info.st_mode))
        {
            status.kind = FileStat::Kind::regular;
            status.size = (juce::int64) info.st_size;
        }
        else if (S_ISDIR (info.st_mode))
            status.kind = FileStat::Kind::directory;
        else if (S_ISLNK (info.st_mode))
            status.kind = FileStat::Kind::symlink;
        else
            status.kind = FileStat::Kind::other;

        // The seconds are widened before the multiplication, so a 32-bit time_t cannot overflow: 2
        // s and 5 ns give 2000000005.
        auto toNs = [] (const struct timespec& time) { return (juce::int64) time.tv_sec * 1000000000LL + (juce::int64) time.tv_nsec; };
       #if JUCE_MAC || JUCE_IOS || JUCE_BSD
        status.modificationTimeNs = toNs (info.st_mtimespec);
        status.creationTimeNs = toNs (info.st_birthtimespec);
       #else
        status.modificationTimeNs = toNs (info.st_mtim);
        // A chmod or a write moves this time although the file was not created anew, so here it
        // serves to notice changes, not to date the file's birth.
        status.creationTimeNs = toNs (info.st_ctim);
       #endif
        return status;
    }

    // A read-only stream on an already opened descriptor.
    class DescriptorInputStream final : public juce::InputStream
    {
    public:
        // Takes over the descriptor, which the destructor closes. The length is the one found at
        // opening and does not follow later changes of the file.
        DescriptorInputStream (int descriptor, juce::int64 length) : fd (descriptor), totalLength (length) {}
        ~DescriptorInputStream () override { ::close (fd); }

        juce::int64 getTotalLength () override { return totalLength; }
        bool isExhausted () override { return position >= totalLength; }
        juce::int64 getPosition () override { return position; }

        // Loops because one ::read may deliver fewer bytes than asked for. An error other than
        // EINTR ends the loop just as the end of the file does, so the caller sees only a short
        // count, or 0.
        int read (void* destination, int maxBytes) override
        {
            auto* bytes = static_cast<char*> (destination);
            int done = 0;
            while (done < maxBytes)
            {
                const auto got = ::read (fd, bytes + done, (size_t) (maxBytes - done));
                // A signal interrupted the call before it delivered a byte, so the same piece is
                // asked for again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += (int) got;
            }
            // Keeps position equal to the descriptor's own offset, which ::read has moved by the
            // same amount; setPosition relies on this when it skips the seek.
            position += done;
            return done;
        }

        bool setPosition (juce::int64 newPosition) override
        {
            // Out of range requests are clamped, not refused: with a length of 100, 250 becomes
            // 100 and -5 becomes 0.
            newPosition = juce::jlimit ((juce::int64) 0, totalLength, newPosition);
            if (newPosition == position)
                return true;
            if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
                return false;
            // Set only after the seek has worked, so a failed one leaves position and descriptor
            // in step.
            position = newPosition;
            return true;
        }

    private:
        const int fd;
        const juce::int64 totalLength;
        juce::int64 position { 0 };
    };

    // Non-blocking so that opening a FIFO returns at once; the kind is then checked on the
    // opened descriptor itself, so nothing can be swapped in between. (O_NONBLOCK has no effect
    // on reading a regular file, so it can stay.)
    constexpr int regularFileOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    // A stream on 'descriptor' (closed here unless it is a regular file's).
    std::unique_ptr<juce::InputStream> openedRegularFile (int descriptor, FileStat* status)
    {
        // ::open and ::openat report failure as -1, so callers can pass their result straight in.
        if (descriptor < 0)
            return {};

        struct stat info {};
        if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (descriptor);
            return {};
        }

        // Reached only on success: on a null result the caller's status keeps its old content.
        if (status != nullptr)
            *status = fromStat (info);
        return std::make_unique<DescriptorInputStream> (descriptor, (juce::int64) info.st_size);
    }
#endif
}

#if JUCE_WINDOWS

FileStat FileStat::of (const juce::File& file, bool followLinks)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (! GetFileAttributesExW (file.getFullPathName ().toWideCharPointer (), GetFileExInfoStandard, &data))
        return {};

    auto status = fromAttributes (data.dwFileAttributes, data.ftLastWriteTime, data.ftCreationTime, data.nFileSizeHigh, data.nFileSizeLow);
    // The query above describes the link itself, so its target needs a second one. For other kinds
    // followLinks makes no difference.
    if (status.kind == Kind::symlink && followLinks)
        return followLink (file);
    return status;
}

// State of one Windows search. The search delivers its first entry together with the handle, which
// is why an entry can be waiting before next is first called.
struct FileStat::OpenFolder::Native
{
    juce::String folderPath;   // with a trailing separator
    HANDLE handle { INVALID_HANDLE_VALUE };
    WIN32_FIND_DATAW found {};
    bool pending { false };    // 'found' holds an entry not yet handed out
    // Holds the bytes that next hands out, since its entryName is gone when it returns.
    std::string name;

    juce::File entry (const char* entryName) const
    {
        // The path needs no checking: folderPath is a full path ending in a separator, so joining
        // the two gives a full path again.
        return juce::File::createFileWithoutCheckingPath (folderPath + juce::String::fromUTF8 (entryName));
    }
};

FileStat::OpenFolder::OpenFolder (const juce::File& folder)
    : native (std::make_unique<Native> ())
{
    // Without this an empty path would become the pattern "\*" and list the root of the current
    // drive.
    if (folder.getFullPathName ().isEmpty ())
        return;
    native->folderPath = folder.getFullPathName ();
    if (! native->folderPath.endsWithChar (juce::File::getSeparatorChar ()))
        native->folderPath += juce::File::getSeparatorString ();
    const auto pattern = native->folderPath + "*";
    native->handle = FindFirstFileExW (pattern.toWideCharPointer (), FindExInfoBasic, &native->found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    native->pending = native->handle != INVALID_HANDLE_VALUE;
}

// Defined here, where Native is a complete type, because the unique_ptr needs that to delete it.
FileStat::OpenFolder::~OpenFolder ()
{
    if (native->handle != INVALID_HANDLE_VALUE)
        FindClose (native->handle);
}

bool FileStat::OpenFolder::isOpen () const noexcept
{
    return native->handle != INVALID_HANDLE_VALUE;
}

bool FileStat::OpenFolder::next (const char*& name, size_t& nameLength, Kind& kind)
{
    if (! isOpen ())
        return false;
    for (;;)
    {
        // While the first entry is pending, FindNextFileW is not called, as it would overwrite
        // that entry before it was handed out.
        if (! native->pending && ! FindNextFileW (native->handle, &native->found))
            return false;
        native->pending = false;

        const juce::String entryName (native->found.cFileName);
        if (entryName == "." || entryName == "..")
            continue;
        native->name = entryName.toStdString ();
        name = native->name.c_str ();
        nameLength = native->name.size ();
        const auto& found = native->found;
        kind = fromAttributes (found.dwFileAttributes, found.ftLastWriteTime, found.ftCreationTime, found.nFileSizeHigh, found.nFileSizeLow).kind;
        return true;
    }
}

FileStat FileStat::OpenFolder::statOf (const char* name, bool followLinks) const
{
    return FileStat::of (native->entry (name), followLinks);
}

std::unique_ptr<juce::InputStream> FileStat::OpenFolder::openRegularFile (const char* name, FileStat* status) const
{
    return FileStat::openRegularFile (native->entry (name), status);
}

std::unique_ptr<juce::InputStream> FileStat::openRegularFile (const juce::File& file, FileStat* status)
{
    // Windows has no FIFOs or devices among the files of a folder: a regular file is opened
    // the ordinary way.
    const auto target = of (file, true);
    if (target.kind != Kind::regular)
        return {};
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk ())
        return {};
    // Written only once the stream is open, so a null result leaves the caller's status as it was.
    if (status != nullptr)
        *status = target;
    return stream;
}

#else

FileStat FileStat::of (const juce::File& file, bool followLinks)
{
    const auto path = file.getFullPathName ();
    if (path.isEmpty ())
        return {};

    struct stat info {};
    // For a link whose target is gone, stat fails and the result is missing, while lstat succeeds
    // and the result is symlink.
    const auto result = followLinks ? ::stat (path.toRawUTF8 (), &info) : ::lstat (path.toRawUTF8 (), &info);
    if (result != 0)
        return {};
    return fromStat (info);
}

struct FileStat::OpenFolder::Native
{
    DIR* directory { nullptr };
};

FileStat::OpenFolder::OpenFolder (const juce::File& folder)
    : native (std::make_unique<Native> ())
{
    // native is made in either case and only its directory stays null on an empty path or a failed
    // opendir, so isOpen and the destructor need to test nothing else.
    if (const auto path = folder.getFullPathName (); path.isNotEmpty ())
        native->directory = ::opendir (path.toRawUTF8 ());
}

FileStat::OpenFolder::~OpenFolder ()
{
    if (native->directory != nullptr)
        ::closedir (native->directory);
}

bool FileStat::OpenFolder::isOpen () const noexcept
{
    return native->directory != nullptr;
}

bool FileStat::OpenFolder::next (const char*& name, size_t& nameLength, Kind& kind)
{
    if (! isOpen ())
        return false;
    while (auto* entry = ::readdir (native->directory))
    {
        const char* rawName = entry->d_name;
        if (std::strcmp (rawName, ".") == 0 || std::strcmp (rawName, "..") == 0)
            continue;

        // d_type comes with the listing and spares a stat for each entry. DT_UNKNOWN means that
        // the file system did not tell, and only then is the entry itself asked.
        switch (entry->d_type)
        {
            case DT_REG: kind = Kind::regular; break;
            case DT_DIR: kind = Kind::directory; break;
            case DT_LNK: kind = Kind::symlink; break;
            case DT_UNKNOWN:
            {
                struct stat info {};
                // Not following links keeps this in line with DT_LNK above. An entry that vanished
                // since it was listed is still handed out, with kind missing.
                kind = ::fstatat (::dirfd (native->directory), rawName, &info, AT_SYMLINK_NOFOLLOW) == 0 ? fromStat (info).kind : Kind::missing;
                break;
            }
            default: kind = Kind::other; break;
        }
        // Points into the directory stream's own entry, which the next readdir may overwrite;
        // nothing is copied here.
        name = rawName;
        nameLength = std::strlen (rawName);
        return true;
    }
    return false;
}

FileStat FileStat::OpenFolder::statOf (const char* name, bool followLinks) const
{
    struct stat info {};
    // isOpen comes first because dirfd must not be given a null directory. The name is looked up
    // from the open folder, so it is still found there if the folder is renamed meanwhile.
    if (! isOpen () || ::fstatat (::dirfd (native->directory), name, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return fromStat (info);
}

std::unique_ptr<juce::InputStream> FileStat::OpenFolder::openRegularFile (const char* name, FileStat* status) const
{
    if (! isOpen ())
        return {};
    return openedRegularFile (::openat (::dirfd (native->directory), name, regularFileOpenFlags), status);
}

std::unique_ptr<juce::InputStream> FileStat::openRegularFile (const juce::File& file, FileStat* status)
{
    const auto path = file.getFullPathName ();
    if (path.isEmpty ())
        return {};
    return openedRegularFile (::open (path.toRawUTF8 (), regularFileOpenFlags), status);
}

#endif

bool FileStat::forEachEntry (const juce::File& folder, const std::function<bool (const juce::String&, Kind)>& visit)
{
    OpenFolder open (folder);
    if (! open.isOpen ())
        return false;

    const char* name = nullptr;
    size_t nameLength = 0;
    auto kind = Kind::missing;
    // The String copies the bytes, so 'visit' may keep it although next reuses the memory behind
    // name.
    while (open.next (name, nameLength, kind))
        if (! visit (juce::String::fromUTF8 (name, (int) nameLength), kind))
            break;
    // Also reached when 'visit' stopped the listing early, and for an empty folder, where it is
    // not called at all.
    return true;
}
