-- The tables of ENiGMA's file database (db/file.sqlite3), as the board lays them down: `file`
-- with one row per file, `file_meta` with its named values (the download count among them, as
-- text), the full-text index kept in step by triggers, and the tables of tags and ratings.
-- zelvorin reads `file` and `file_meta` only, read-only.
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;

CREATE TABLE IF NOT EXISTS file (
    file_id                 INTEGER PRIMARY KEY,
    area_tag                VARCHAR NOT NULL,
    file_sha256             VARCHAR NOT NULL,
    file_name,
    storage_tag             VARCHAR NOT NULL,
    storage_tag_rel_path    VARCHAR DEFAULT NULL,
    desc,
    desc_long,
    upload_timestamp        DATETIME NOT NULL
);
CREATE INDEX IF NOT EXISTS file_by_area_tag_index ON file (area_tag);
CREATE INDEX IF NOT EXISTS file_by_sha256_index ON file (file_sha256);
CREATE INDEX IF NOT EXISTS file_by_storage_tag_index ON file (storage_tag);

CREATE VIRTUAL TABLE IF NOT EXISTS file_fts USING fts4 (
    content="file",
    file_name,
    desc,
    desc_long
);
CREATE TRIGGER IF NOT EXISTS file_before_update BEFORE UPDATE ON file BEGIN
    DELETE FROM file_fts WHERE docid = old.rowid;
END;
CREATE TRIGGER IF NOT EXISTS file_before_delete BEFORE DELETE ON file BEGIN
    DELETE FROM file_fts WHERE docid = old.rowid;
END;
CREATE TRIGGER IF NOT EXISTS file_after_update AFTER UPDATE ON file BEGIN
    INSERT INTO file_fts (docid, file_name, desc, desc_long)
        VALUES (new.rowid, new.file_name, new.desc, new.desc_long);
END;
CREATE TRIGGER IF NOT EXISTS file_after_insert AFTER INSERT ON file BEGIN
    INSERT INTO file_fts (docid, file_name, desc, desc_long)
        VALUES (new.rowid, new.file_name, new.desc, new.desc_long);
END;

CREATE TABLE IF NOT EXISTS file_meta (
    file_id     INTEGER NOT NULL,
    meta_name   VARCHAR NOT NULL,
    meta_value  VARCHAR NOT NULL,
    UNIQUE(file_id, meta_name, meta_value),
    FOREIGN KEY(file_id) REFERENCES file(file_id) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS hash_tag (
    hash_tag_id INTEGER PRIMARY KEY,
    hash_tag    VARCHAR NOT NULL,
    UNIQUE(hash_tag)
);
CREATE TABLE IF NOT EXISTS file_hash_tag (
    hash_tag_id INTEGER NOT NULL,
    file_id     INTEGER NOT NULL,
    UNIQUE(hash_tag_id, file_id)
);
CREATE TABLE IF NOT EXISTS file_user_rating (
    file_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    rating  INTEGER NOT NULL,
    UNIQUE(file_id, user_id)
);
