-- The Strativa database (schema version 3): three catalogues, six value tables and one link table,
-- with chemical synonyms, reference authors and parameter sets.
-- Keys are assigned by the program (largest key + 1), never by the engine.
-- Names compare without regard to letter case; unit texts compare exactly. A name is matched through
-- its NameKey: the name case-folded by the program, the same rule on every engine. Material, chemical
-- and synonym keys are unique.
-- Numbers are DOUBLE (the SQL driver reports that type name as a floating-point column).
-- A catalogue row (material, chemical, reference) cannot be deleted while a value row refers to it.

CREATE TABLE MATERIAL (
    Cod_Material INTEGER NOT NULL PRIMARY KEY,
    Material VARCHAR(255) COLLATE NOCASE,
    NameKey TEXT
);
CREATE UNIQUE INDEX MATERIAL_NameKey ON MATERIAL (NameKey);

CREATE TABLE CHEMICAL (
    Cod_Chemical INTEGER NOT NULL PRIMARY KEY,
    Chemical VARCHAR(255) COLLATE NOCASE,
    CAS VARCHAR(50),
    NameKey TEXT
);
CREATE UNIQUE INDEX CHEMICAL_CAS ON CHEMICAL (CAS);
CREATE UNIQUE INDEX CHEMICAL_NameKey ON CHEMICAL (NameKey);

CREATE TABLE REFERENCE (
    ReferenceID INTEGER NOT NULL,
    Reference TEXT COLLATE NOCASE,
    Type VARCHAR(2) COLLATE NOCASE,
    Doi VARCHAR(255),
    EntryType VARCHAR(20),
    Year INTEGER,
    Title TEXT,
    Container TEXT,
    Volume VARCHAR(50),
    Issue VARCHAR(50),
    Pages VARCHAR(50),
    Publisher TEXT,
    ReportNumber VARCHAR(100),
    Url TEXT,
    NameKey TEXT,
    CONSTRAINT PK_REFERENCE PRIMARY KEY (ReferenceID)
);
CREATE UNIQUE INDEX PrimaryKey ON REFERENCE (ReferenceID);
CREATE INDEX ReferenceId ON REFERENCE (ReferenceID);
CREATE UNIQUE INDEX REFERENCE_Doi ON REFERENCE (lower(Doi));
CREATE INDEX REFERENCE_NameKey ON REFERENCE (NameKey);

CREATE TABLE SoilParameter (
    SoilParameterID INTEGER NOT NULL PRIMARY KEY,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    Parameter VARCHAR(2) COLLATE NOCASE,
    BestEstimate DOUBLE,
    Unit VARCHAR(50),
    Comments VARCHAR(255),
    Kind VARCHAR(20),
    Qualifier VARCHAR(1),
    Origin VARCHAR(20),
    Condition VARCHAR(255)
);
CREATE INDEX SoilParameter_MaterialId ON SoilParameter (MaterialId);
CREATE INDEX SoilParameter_ReferenceID ON SoilParameter (ReferenceID);

CREATE TABLE Adsorption (
    AdsorptionId INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceId INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    BestEstimate DOUBLE,
    BestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255),
    Kind VARCHAR(20),
    Qualifier VARCHAR(1),
    Origin VARCHAR(20),
    Condition VARCHAR(255)
);
CREATE INDEX Adsorption_ChemicalId ON Adsorption (ChemicalId);
CREATE INDEX Adsorption_MaterialId ON Adsorption (MaterialId);
CREATE INDEX Adsorption_ReferenceId ON Adsorption (ReferenceId);

CREATE TABLE Dispersity (
    DispersityID INTEGER NOT NULL PRIMARY KEY,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    DistanceBestEstimate DOUBLE,
    DistanceBestEstimateUnit VARCHAR(50),
    DispersityBestEstimate DOUBLE,
    DispersityBestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255),
    Kind VARCHAR(20),
    Qualifier VARCHAR(1),
    Origin VARCHAR(20),
    Condition VARCHAR(255)
);
CREATE INDEX Dispersity_MaterialId ON Dispersity (MaterialId);
CREATE INDEX Dispersity_ReferenceID ON Dispersity (ReferenceID);

CREATE TABLE HalfLife (
    HalfLifeID INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    BestEstimateParameterValue DOUBLE,
    BestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255),
    Kind VARCHAR(20),
    Qualifier VARCHAR(1),
    Origin VARCHAR(20),
    Condition VARCHAR(255)
);
CREATE INDEX HalfLife_ChemicalId ON HalfLife (ChemicalId);
CREATE INDEX HalfLife_ReferenceID ON HalfLife (ReferenceID);

CREATE TABLE DrinkingWaterStandard (
    DrinkingWaterStandardID INTEGER NOT NULL PRIMARY KEY,
    ChemicalID INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    MaximumContaminantLevelStandard DOUBLE,
    MaximumContaminantLevelStandardType VARCHAR(255),
    MaximumContaminantLevelUnit VARCHAR(50),
    Comments VARCHAR(255),
    Kind VARCHAR(20),
    Qualifier VARCHAR(1),
    Origin VARCHAR(20),
    Condition VARCHAR(255)
);
CREATE INDEX DrinkingWaterStandard_ChemicalID ON DrinkingWaterStandard (ChemicalID);
CREATE INDEX DrinkingWaterStandard_ReferenceID ON DrinkingWaterStandard (ReferenceID);

CREATE TABLE PriorityPollutants (
    EPAPriorityPollutantsID INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    CAS VARCHAR(50),
    ChemicalType VARCHAR(255),
    KinematicViscosity DOUBLE,
    DensityEstimate DOUBLE,
    DensityUnit VARCHAR(50),
    SolubilityEstimate DOUBLE,
    SolubilityUnit VARCHAR(50),
    LogKowEstimate DOUBLE,
    VapourPressureEstimate DOUBLE,
    HenrysCoefficientEstimate DOUBLE,
    Comments VARCHAR(255)
);
CREATE INDEX PriorityPollutants_ChemicalId ON PriorityPollutants (ChemicalId);

-- Links between chemical-property rows and their references; removing a property row removes its links.
CREATE TABLE EPA_REF (
    ReferenceID INTEGER NOT NULL REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    EPAPriorityPollutantsID INTEGER NOT NULL
        REFERENCES PriorityPollutants (EPAPriorityPollutantsID) ON DELETE CASCADE
);
CREATE INDEX EPA_REF_ReferenceID ON EPA_REF (ReferenceID);
CREATE INDEX EPA_REF_EPAPriorityPollutantsID ON EPA_REF (EPAPriorityPollutantsID);

-- Tables that came with schema version 2 (upgrade-v2.sql brings an older file up to date).

-- The other names a chemical goes by. A name means one chemical: no synonym is another chemical's
-- name or synonym, regardless of letter case (checked by the program).
CREATE TABLE ChemicalSynonym (
    ChemicalSynonymID INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER NOT NULL REFERENCES CHEMICAL (Cod_Chemical) ON DELETE CASCADE,
    Synonym VARCHAR(255) COLLATE NOCASE NOT NULL,
    NameKey TEXT
);
CREATE INDEX ChemicalSynonym_ChemicalId ON ChemicalSynonym (ChemicalId);
CREATE UNIQUE INDEX ChemicalSynonym_NameKey ON ChemicalSynonym (NameKey);

-- The authors of a reference with structured fields, in the order of the work.
CREATE TABLE ReferenceAuthor (
    ReferenceAuthorID INTEGER NOT NULL PRIMARY KEY,
    ReferenceID INTEGER NOT NULL REFERENCES REFERENCE (ReferenceID) ON DELETE CASCADE,
    Position INTEGER NOT NULL,
    Family VARCHAR(255),
    Given VARCHAR(255)
);
CREATE INDEX ReferenceAuthor_ReferenceID ON ReferenceAuthor (ReferenceID);

-- Parameter sets: a model's inputs, each with its figure and where it came from.
CREATE TABLE ParameterSet (
    ParameterSetID INTEGER NOT NULL PRIMARY KEY,
    Name VARCHAR(255) COLLATE NOCASE NOT NULL,
    Comments TEXT
);

-- Source: "selection", "site" or "calculation". Definition (JSON): a selection's table, item, field,
-- filters, unit and statistic, or a calculation's name, inputs and temperature. A selection keeps
-- n, the value rows and the references it was taken from (comma-separated keys).
CREATE TABLE ParameterInput (
    ParameterInputID INTEGER NOT NULL PRIMARY KEY,
    ParameterSetID INTEGER NOT NULL REFERENCES ParameterSet (ParameterSetID) ON DELETE CASCADE,
    Position INTEGER NOT NULL,
    Label VARCHAR(255) COLLATE NOCASE NOT NULL,
    Value DOUBLE,
    Unit VARCHAR(50),
    Note TEXT,
    TakenOn VARCHAR(10),
    Source VARCHAR(20) NOT NULL,
    Definition TEXT,
    RowCount INTEGER,
    RowKeys TEXT,
    ReferenceKeys TEXT
);
CREATE INDEX ParameterInput_ParameterSetID ON ParameterInput (ParameterSetID);
