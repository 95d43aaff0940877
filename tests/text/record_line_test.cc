/*
 * Checks the bytes that record lines have on disk and what the field readers make of them, down to
 * the byte at which a reader stops. The fixture hands out streams over real files: a test writes
 * through one and reads back through another, or feeds hand-made bytes to the readers. Two
 * randomized tests hold a combined route (a writer for one text and one number, a reader for a
 * whole plain line) to the field-by-field route. They compare the streams' state as well as the
 * data, since a program may use both routes on one stream.
 */
#include "text/record_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "text/number_form.h"

namespace text {
namespace {

using testing_support::failureOf;
using namespace std::string_literals;

// Owns the descriptors and streams behind readerOf, so a test may use a returned stream until it
// ends. written closes its own descriptor and leaves nothing in fds_.
class RecordLineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The streams were built on these descriptors, so they go before the descriptors are closed.
    readers_.clear();
    for (int fd : fds_) sys::hostFileSystem().close(fd);
  }

  // A stream over `bytes` from a real file, with a small buffer so that fields span refills.
  sys::ReadStream& readerOf(const std::string& bytes, std::size_t bufferSize = 16) {
    std::string path = nextPath();
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // it, so the open below sees the whole content.
    std::ofstream(path, std::ios::binary) << bytes;
    int fd = sys::hostFileSystem().open(path, sys::FileSystem::OpenMode::kRead);
    EXPECT_GE(fd, 0);
    fds_.push_back(fd);
    // Each stream has its own allocation, so a reference returned earlier stays valid when the
    // vector grows; one test holds two streams at once. "FILE1.DAT" is the name that the failure
    // messages show, not the temporary path.
    readers_.push_back(
        std::make_unique<sys::ReadStream>(sys::hostFileSystem(), fd, "FILE1.DAT", bufferSize));
    return *readers_.back();
  }

  // The bytes that `write` puts into a real file.
  std::string written(const std::function<void(sys::WriteStream&)>& write) {
    std::string path = nextPath();
    int fd = sys::hostFileSystem().open(path, sys::FileSystem::OpenMode::kWrite);
    EXPECT_GE(fd, 0);
    {
      // The block ends the stream's life before its descriptor is closed. The 16-byte buffer may
      // still hold the tail of the last record, so the flush has to come before the file is read
      // back.
      sys::WriteStream out(sys::hostFileSystem(), fd, "FILE2.DAT", 16);
      write(out);
      out.flush();
    }
    sys::hostFileSystem().close(fd);
    return testing_support::readFile(path);
  }

  // Uses the stream up, so it belongs after the last field has been read. c stays an int until it
  // has been compared with kEnd and only then becomes a char.
  static std::string rest(sys::ReadStream& in) {
    std::string bytes;
    for (int c = in.get(); c != sys::ReadStream::kEnd; c = in.get()) bytes += static_cast<char>(c);
    return bytes;
  }

  // The counter gives each file of a test its own name, so streams that are open side by side do
  // not share one.
  std::string nextPath() { return directory_ / ("file" + std::to_string(files_++)); }

 private:
  testing_support::TempDir directory_;
  int files_ = 0;
  std::vector<int> fds_;
  std::vector<std::unique_ptr<sys::ReadStream>> readers_;
};

TEST_F(RecordLineTest, WritesFieldsInQuotesAndRecordForm) {
  EXPECT_EQ(written([](sys::WriteStream& out) {
              writeRecord(out, {"ROCKET.ZIP  ", 37.0f});
            }),
            "\"ROCKET.ZIP  \",37\r\n");
  EXPECT_EQ(written([](sys::WriteStream& out) { writeRecord(out, {"03-01-2001"}); }),
            "\"03-01-2001\"\r\n");
  EXPECT_EQ(written([](sys::WriteStream& out) { writeRecord(out, {"", 5.0f}); }), "\"\",5\r\n");
  // A default cell holds zero bytes, and they are written as they stand, not as blanks.
  EXPECT_EQ(written([](sys::WriteStream& out) {
              writeRecord(out, {FixedCell<12>(), 0.0f});
            }),
            "\""s + std::string(12, '\0') + "\",0\r\n");
  EXPECT_EQ(written([](sys::WriteStream& out) {
              writeRecord(out, {-5.0f, 0.5f, 1e7f});
            }),
            "-5,.5,1E+07\r\n");
  // An inner double quote is doubled.
  EXPECT_EQ(written([](sys::WriteStream& out) {
              // The lone quote comes out as four: the opening one, the doubled one and the closing
              // one.
              writeRecord(out, {"A\"B", "\""});
            }),
            "\"A\"\"B\",\"\"\"\"\r\n");
  std::string name = "FILE.ZIP";
  // "37" is filled up to five bytes with three blanks, and the cell goes out as text, in quotes,
  // although it holds digits.
  FixedCell<5> count("37");
  EXPECT_EQ(written([&](sys::WriteStream& out) {
              writeRecord(out, {name, count});
            }),
            "\"FILE.ZIP\",\"37   \"\r\n");
}

// writeRecord(out, text, number) and writeRecordOfForm(out, text, recordForm(number)), the scan's
// writers, against the loop over the fields: the same bytes, handed on to the file at the same
// moments, for random texts (double quotes, commas, zero bytes and bytes above 0x7F among them)
// and numbers, with buffers that fill at every offset.
TEST_F(RecordLineTest, TheTextAndNumberWritersWriteWhatTheFieldLoopWrites) {
  // The fixed seed gives the same texts and numbers on every run, so a failure can be repeated.
  std::mt19937 random(14);
  const std::string alphabet = "AZ09 .,\"\0\x80\xFF-#";
  const std::vector<float> special = {0.0f, -0.0f,       1.0f,  99999.0f, 100000.0f, 9999999.0f,
                                      1e7f, 16777216.0f, -5.0f, 0.5f,     1.5e-7f,   3.4e38f};
  // The file must not depend on the buffer size: one byte fills again and again within a record,
  // while 4096 bytes take in many records.
  for (std::size_t bufferSize : {1, 2, 7, 16, 47, 48, 64, 4096}) {
    SCOPED_TRACE(bufferSize);
    std::vector<std::string> paths = {nextPath(), nextPath(), nextPath()};
    std::vector<int> fds;
    for (const std::string& path : paths) {
      fds.push_back(sys::hostFileSystem().open(path, sys::FileSystem::OpenMode::kWrite));
    }
    {
      sys::WriteStream loop(sys::hostFileSystem(), fds[0], "FILE1.DAT", bufferSize);
      sys::WriteStream writer(sys::hostFileSystem(), fds[1], "FILE1.DAT", bufferSize);
      sys::WriteStream formWriter(sys::hostFileSystem(), fds[2], "FILE1.DAT", bufferSize);
      for (int i = 0; i < 400; ++i) {
        std::string text(random() % 20, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        // One number in four, on average, comes from the special values; the others are whole
        // numbers from 0 to 99999, which a float holds exactly.
        float number = random() % 4 == 0 ? special[random() % special.size()]
                                         : static_cast<float>(random() % 100000);
        writeRecord(loop, {text, number});
        writeRecord(writer, text, number);
        writeRecordOfForm(formWriter, text, recordForm(number));
        // Equal files at the end would not show when bytes were handed on. Equal room after each
        // record does, because a buffer emptied earlier or later than the loop's would have a
        // different space left.
        ASSERT_EQ(writer.room(), loop.room()) << i;
        ASSERT_EQ(formWriter.room(), loop.room()) << i;
      }
      loop.flush();
      writer.flush();
      formWriter.flush();
    }
    for (int fd : fds) sys::hostFileSystem().close(fd);
    EXPECT_EQ(testing_support::readFile(paths[1]), testing_support::readFile(paths[0]));
    EXPECT_EQ(testing_support::readFile(paths[2]), testing_support::readFile(paths[0]));
  }
}

// One record read field by field: the name, the count, or the failure that ended it.
struct ReadRecord {
  std::string name;
  float count = 0;
  std::string failure;
  // Compares all three members, so a record that failed at its count must still agree on the name
  // read before it.
  bool operator==(const ReadRecord&) const = default;
};

// Each member is set as soon as its field is read: a failure in the count leaves the name in
// place, and a failure in the name leaves the count at 0. Without a failure the text is "(no
// failure)", which the test below relies on.
ReadRecord readByFields(sys::ReadStream& in) {
  ReadRecord record;
  record.failure = failureOf([&] {
    record.name = readTextField(in);
    record.count = readNumberField(in);
  });
  return record;
}

TEST_F(RecordLineTest, APlainRecordTakenWholeGivesWhatTheFieldReadersGive) {
  // Lines of every shape near the program's own: names with quotes, zero bytes, CR and LF, other
  // control bytes and bytes above 0x7F, counts of any length, with blanks, signs, fractions; lines
  // cut short at the end of the data.
  std::mt19937 random(20261225);
  // The zero byte needs the s suffix: as a plain literal it would turn into an empty string.
  const std::string pieces[] = {"\"",      "\"A",
                                "\",",     "\"\"",
                                ",",       " ",
                                "\r",      "\n",
                                "\r\n",    "ROCKET",
                                "\0"s,     "0",
                                "7",       "12",
                                "1234567", "12345678",
                                "007",     "-3",
                                "2.5",     "1E3",
                                "x",       std::string(70, 'N'),
                                "\t",      "\xC4\xB3"};
  int plain = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int line = 0; line < 40; ++line) {
      // About two lines in three have a name of 0 to 12 equal letters and a count of at most seven
      // digits. The rest are 1 to 8 random pieces without a line end of their own, so they can run
      // into the next line.
      if (random() % 3 != 0) {  // mostly the program's own form
        bytes += "\"" + std::string(random() % 13, static_cast<char>('A' + random() % 26)) + "\"," +
                 std::to_string(random() % 10000000) + "\r\n";
        continue;
      }
      for (int p = 1 + static_cast<int>(random() % 8); p > 0; --p) {
        bytes += pieces[random() % std::size(pieces)];
      }
    }
    std::size_t buffer = std::vector<std::size_t>{16, 64, 4096}[random() % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(buffer));
    // Two files with the same bytes and the same buffer size, so that neither stream affects the
    // other.
    sys::ReadStream& byFields = readerOf(bytes, buffer);
    sys::ReadStream& wholeWherePlain = readerOf(bytes, buffer);
    while (!byFields.atEnd()) {
      ReadRecord expected = readByFields(byFields);
      ReadRecord got;
      std::string_view name;
      // A refusal must leave the stream where it was, because the field readers then start on the
      // same record; a single byte taken too early would show up as a difference below.
      if (readPlainRecord(wholeWherePlain, name, got.count)) {
        // The view does not own its bytes, so they are copied before the stream is read again.
        got.name = std::string(name);
        got.failure = "(no failure)";
        ++plain;
      } else {
        got = readByFields(wholeWherePlain);
      }
      ASSERT_EQ(got, expected);
      // A failure ends the round, and the comparison of the rests then checks that both routes
      // also stopped at the same byte.
      if (expected.failure != "(no failure)") break;
    }
    EXPECT_EQ(rest(wholeWherePlain), rest(byFields));
  }
  // Without this bound the test would still pass if readPlainRecord refused every line, since the
  // field readers would then be compared with themselves.
  EXPECT_GT(plain, 1000);  // the whole line was taken most of the time
}

TEST_F(RecordLineTest, ReadsTheRocketLine) {
  // A line is 19 bytes long, so the first 16 bytes end between the "3" and the "7" of the count.
  // The second line is the same, but is read as a string and a five-byte cell.
  sys::ReadStream& in = readerOf("\"ROCKET.ZIP  \",37\r\n\"ROCKET.ZIP  \",37\r\n");
  FixedCell<12> name;
  readField(in, name);
  EXPECT_EQ(name.text(), "ROCKET.ZIP  ");
  EXPECT_EQ(readNumberField(in), 37.0f);
  EXPECT_EQ(readTextField(in), "ROCKET.ZIP  ");
  FixedCell<5> count;
  readField(in, count);
  EXPECT_EQ(count.text(), "37   ");
  EXPECT_TRUE(in.atEnd());
}

TEST_F(RecordLineTest, NamesAndCountsRoundTrip) {
  // No name has a zero byte, because the reader drops those and the name would come back shorter.
  // The name of 601 bytes runs through many refills of the 16-byte buffer.
  const std::vector<std::string> names = {
      "ROCKET.ZIP  ", "",
      "   ",          "A\"B",
      "\"",           "\"\"",
      "END\"",        "\"START",
      "a,b\r\nc\n\r", std::string(300, 'x') + "\"" + std::string(300, 'y'),
      "\xB3\xC4\xFF"};
  const float counts[] = {0, 37, 99999, 9999999, 12345670, -5, 0.5f, 1e-8f, 1e20f};
  std::string bytes = written([&](sys::WriteStream& out) {
    for (const std::string& name : names) {
      for (float count : counts) writeRecord(out, {name, count});
    }
  });
  sys::ReadStream& in = readerOf(bytes);
  for (const std::string& name : names) {
    for (float count : counts) {
      EXPECT_EQ(readTextField(in), name);
      EXPECT_EQ(readNumberField(in), count) << name;
    }
  }
  EXPECT_TRUE(in.atEnd());
}

TEST_F(RecordLineTest, ZeroBytesAndCountsFillCells) {
  sys::ReadStream& in = readerOf(written([](sys::WriteStream& out) {
    writeRecord(out, {FixedCell<12>(), 0.0f});
    writeRecord(out, {"NEW.ZIP", 123456.0f});
  }));
  // The twelve zero bytes are dropped on reading, which leaves an empty text and a cell of 18
  // blanks. Both cells are used again for the second record, where 123456 is cut to its first five
  // digits.
  FixedCell<18> name;
  FixedCell<5> count;
  readField(in, name);
  readField(in, count);
  EXPECT_EQ(name.text(), std::string(18, ' '));
  EXPECT_EQ(count.text(), "0    ");
  readField(in, name);
  readField(in, count);
  EXPECT_EQ(name.text(), "NEW.ZIP           ");
  EXPECT_EQ(count.text(), "12345");
}

TEST_F(RecordLineTest, ReadingPastTheEndFails) {
  const std::string message = "read past the end of \"FILE1.DAT\"";
  EXPECT_EQ(failureOf([&] { readTextField(readerOf("")); }), message);
  // Blanks before a field are skipped, so blanks alone count as no field at all, unlike a quoted
  // field whose closing quote is absent, which is accepted.
  EXPECT_EQ(failureOf([&] { readTextField(readerOf("    ")); }), message);
  EXPECT_EQ(failureOf([&] { readNumberField(readerOf("   ")); }), message);
  sys::ReadStream& in = readerOf("\"A\",1\r\n\x1A\"B\",2\r\n");  // Ctrl-Z ends the data
  readTextField(in);
  readNumberField(in);
  EXPECT_EQ(failureOf([&] { readTextField(in); }), message);
}

// The fields are read in order from one stream; rest is what must then be left, which pins the
// byte where the last read stopped.
struct TextCase {
  std::string bytes;
  std::vector<std::string> fields;
  std::string rest;
};

TEST_F(RecordLineTest, ReadsTextFields) {
  // Line ends are the subtle part. In a LF CR CR b the LF takes the first CR with it and the
  // second CR ends the field, giving "a" and "b". After a closing quote, one CR and an LF right
  // behind it are taken, so CR CR LF leaves CR LF. A lone LF there does not do the same: the next
  // field is read as unquoted and keeps its quotes as data.
  const TextCase cases[] = {
      // Quoted: commas, CR and LF are data, zero bytes dropped, doubled quotes are one quote.
      {"\"a,b\r\nc\"", {"a,b\r\nc"}, ""},
      {"\"a\0b\""s, {"ab"}, ""},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}, ""},
      {"\"\"\"\",\"\"", {"\"", ""}, ""},
      {"  \"ab\"  ,\"c\"", {"ab", "c"}, ""},
      {"\"ab\"\r\n\"c\"\r\n", {"ab", "c"}, ""},
      {"\"ab\"\r\"c\"\r\r\n", {"ab", "c"}, "\r\n"},
      {"\"ab\"x,y", {"ab", "x"}, "y"},
      {"\"a\"\n\"b\"", {"a", "\"b\""}, ""},
      {"\"abc", {"abc"}, ""},
      // Unquoted: up to a comma or CR; LF and a CR right after it dropped; trimmed.
      {"abc,def\r\n", {"abc", "def"}, ""},
      {" \tab c  ,x", {"ab c", "x"}, ""},
      {"a\nb,c", {"ab"}, "c"},
      {"a\n\rb,", {"ab"}, ""},
      {"a\n\r\rb", {"a", "b"}, ""},
      {"a\0b"s, {"ab"}, ""},
      {"a\rb", {"a", "b"}, ""},
      {"a\"b\",c", {"a\"b\"", "c"}, ""},
      {",x", {"", "x"}, ""},
      {"a\r\n\r\n", {"a"}, "\r\n"},
      {"\n\r\t x\t ,", {"x\t"}, ""},
  };
  for (const TextCase& c : cases) {
    // PrintToString escapes the control bytes, so the trace stays readable.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    sys::ReadStream& in = readerOf(c.bytes);
    for (const std::string& field : c.fields) EXPECT_EQ(readTextField(in), field);
    EXPECT_EQ(rest(in), c.rest);
  }
}

struct NumberCase {
  std::string bytes;
  std::vector<float> values;
  std::string rest;
};

TEST_F(RecordLineTest, ReadsNumberFields) {
  // Here a blank ends the number, although parseNumber itself passes over blanks: "37 5" is 37 and
  // 5. Blanks after it are taken along with one comma or line end, but an "x" stays. The literal
  // with the zero byte is split because "\04" would be read as one octal escape; its bytes give 34
  // and 7.
  const NumberCase cases[] = {
      {"37,5\r\n", {37, 5}, ""},
      {"  37  ,5", {37, 5}, ""},
      {"37 5", {37, 5}, ""},
      {"37  \r\nX", {37}, "X"},
      {"37 x", {37}, "x"},
      {"37\rX", {37}, "X"},
      {"12\n\r34,", {1234}, ""},
      {"3\0"
       "4 7"s,
       {34, 7},
       ""},
      {",,7", {0, 0, 7}, ""},
      {"\"37\",", {0}, ""},
      {"-1.5E+07\r\n", {-15000000}, ""},
      {"&HFF,", {255}, ""},
      {"37\r\n\"X\"", {37}, "\"X\""},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    sys::ReadStream& in = readerOf(c.bytes);
    for (float value : c.values) EXPECT_EQ(readNumberField(in), value);
    EXPECT_EQ(rest(in), c.rest);
  }
}

TEST_F(RecordLineTest, NumberBeyondSinglePrecisionFails) {
  // 1E39 fits a double but not a float, and 1E999 fits neither; both end in the same message,
  // without the comma.
  EXPECT_EQ(failureOf([&] { readNumberField(readerOf("1E39,")); }), "number out of range: 1E39");
  EXPECT_EQ(failureOf([&] { readNumberField(readerOf("1E999")); }), "number out of range: 1E999");
}

TEST_F(RecordLineTest, FieldsLongerThanTheTextLimitFail) {
  // The limit counts the bytes of the field's value, not those in the file: the enclosing quotes
  // are free, and a doubled quote counts once. So 32767 letters and a doubled quote make 32768 and
  // fail. The long number fails for its length, before its size is judged.
  const std::string limit(32767, 'a');
  EXPECT_EQ(readTextField(readerOf(limit + ",")), limit);
  EXPECT_EQ(readTextField(readerOf("\"" + limit + "\"")), limit);
  const std::string message = "field longer than 32767 bytes in \"FILE1.DAT\"";
  EXPECT_EQ(failureOf([&] { readTextField(readerOf(limit + "a,")); }), message);
  EXPECT_EQ(failureOf([&] { readTextField(readerOf("\"" + limit + "\"\"\"")); }), message);
  EXPECT_EQ(failureOf([&] { readNumberField(readerOf(std::string(32768, '1'))); }), message);
}

}  // namespace
}  // namespace text
