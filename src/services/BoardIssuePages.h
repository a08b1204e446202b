#pragma once

#include "JQLSearchResponse.h"
#include "JiraAgileBoardIssuesResponse.h"

namespace quillmere {

// The pages a board is read from, each issue decoded as the board keeps it
// (decodeBoardIssue): a board of thousands holds what its cards show, not every comment.
struct BoardAgilePage : JiraAgileBoardIssuesResponse
{
    static BoardAgilePage fromJson(const JsonReader &json)
    {
        return {JiraAgileBoardIssuesResponse::fromJson(json, &decodeBoardIssue)};
    }
};

struct BoardSearchPage : JQLSearchResponse
{
    static BoardSearchPage fromJson(const JsonReader &json)
    {
        return {JQLSearchResponse::fromJson(json, &decodeBoardIssue)};
    }
};

} // namespace quillmere
