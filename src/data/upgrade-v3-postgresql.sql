-- From schema version 2 to 3 on a server database: the folded name keys through which names are
-- matched, the same on every engine. The server's own case-insensitive unique indexes on names go:
-- they fold some letters otherwise than the program (final sigma, dotted I), and the keys decide.
-- The upgrade fills the keys for the rows there are.
ALTER TABLE MATERIAL ADD COLUMN NameKey TEXT;
ALTER TABLE CHEMICAL ADD COLUMN NameKey TEXT;
ALTER TABLE REFERENCE ADD COLUMN NameKey TEXT;
ALTER TABLE ChemicalSynonym ADD COLUMN NameKey TEXT;
DROP INDEX IF EXISTS MATERIAL_Material;
CREATE INDEX MATERIAL_Material ON MATERIAL (Material);
DROP INDEX IF EXISTS CHEMICAL_Chemical;
CREATE INDEX CHEMICAL_Chemical ON CHEMICAL (Chemical);
DROP INDEX IF EXISTS ChemicalSynonym_Synonym;
CREATE INDEX ChemicalSynonym_Synonym ON ChemicalSynonym (Synonym);
CREATE UNIQUE INDEX IF NOT EXISTS MATERIAL_NameKey ON MATERIAL (NameKey);
CREATE UNIQUE INDEX IF NOT EXISTS CHEMICAL_NameKey ON CHEMICAL (NameKey);
CREATE INDEX IF NOT EXISTS REFERENCE_NameKey ON REFERENCE (NameKey);
CREATE UNIQUE INDEX IF NOT EXISTS ChemicalSynonym_NameKey ON ChemicalSynonym (NameKey);
DELETE FROM StrativaSchema;
INSERT INTO StrativaSchema (Version) VALUES (3);
