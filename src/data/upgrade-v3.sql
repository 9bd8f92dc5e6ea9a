-- From schema version 2 to 3 on a database file: the folded name keys through which names are
-- matched, the same on every engine. The upgrade fills them for the rows there are. A table that
-- the upgrade from version 1 made from schema.sql has its key already (that ADD COLUMN is skipped).
ALTER TABLE MATERIAL ADD COLUMN NameKey TEXT;
ALTER TABLE CHEMICAL ADD COLUMN NameKey TEXT;
ALTER TABLE REFERENCE ADD COLUMN NameKey TEXT;
ALTER TABLE ChemicalSynonym ADD COLUMN NameKey TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS MATERIAL_NameKey ON MATERIAL (NameKey);
CREATE UNIQUE INDEX IF NOT EXISTS CHEMICAL_NameKey ON CHEMICAL (NameKey);
CREATE INDEX IF NOT EXISTS REFERENCE_NameKey ON REFERENCE (NameKey);
CREATE UNIQUE INDEX IF NOT EXISTS ChemicalSynonym_NameKey ON ChemicalSynonym (NameKey);
